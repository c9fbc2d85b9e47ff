// Telemetry 2: the packet rows, then both power control units' deployment, solar-cell chain,
// battery and bus telemetry.
PacketDetailsTable {
    id: view

    // Whether the satellite reports its PCU batteries in this packet.
    property bool batterySections: true

    model: rowsOf([leading, deployment1, deployment2, sdc1, sdc2]
                  .concat(batterySections ? [battery1, battery2] : [], [bus1, bus2]))

    LeadingRows { id: leading; packet: view.packet }
    PcuDeploymentRows { id: deployment1; key: "PCU1-D"; deployment: view.packet.deployment1 }
    PcuDeploymentRows { id: deployment2; key: "PCU2-D"; deployment: view.packet.deployment2 }
    PcuSdcRows { id: sdc1; key: "PCU1-SDC"; sdc: view.packet.sdc1; chain1FaultSeparator: " " }
    PcuSdcRows { id: sdc2; key: "PCU2-SDC"; sdc: view.packet.sdc2 }
    PcuBatteryRows { id: battery1; key: "PCU1-B"; battery: view.packet.battery1 }
    PcuBatteryRows { id: battery2; key: "PCU2-B"; battery: view.packet.battery2 }
    PcuBusRows { id: bus1; key: "PCU1-Bus"; bus: view.packet.bus1 }
    PcuBusRows { id: bus2; key: "PCU2-Bus"; bus: view.packet.bus2 }
}
