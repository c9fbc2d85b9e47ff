import QtQml 2.15

// The sections of a Telemetry 2 packet: both power control units' deployment, solar-cell chain,
// battery and bus telemetry.
QtObject {
    id: sections

    property var packet
    // Whether the satellite reports its PCU batteries in this packet.
    property bool batterySections: true
    readonly property var groups: [deployment1, deployment2, sdc1, sdc2]
                                  .concat(batterySections ? [battery1, battery2] : [], [bus1, bus2])

    property PcuDeploymentRows deployment1: PcuDeploymentRows { key: "PCU1-D"; deployment: sections.packet.deployment1; fields: "pcu.deployment1" }
    property PcuDeploymentRows deployment2: PcuDeploymentRows { key: "PCU2-D"; deployment: sections.packet.deployment2; fields: "pcu.deployment2" }
    property PcuSdcRows sdc1: PcuSdcRows { key: "PCU1-SDC"; sdc: sections.packet.sdc1; fields: "pcu.sdc1"; chain1FaultSeparator: " " }
    property PcuSdcRows sdc2: PcuSdcRows { key: "PCU2-SDC"; sdc: sections.packet.sdc2; fields: "pcu.sdc2" }
    property PcuBatteryRows battery1: PcuBatteryRows { key: "PCU1-B"; battery: sections.packet.battery1; fields: "pcu.battery1" }
    property PcuBatteryRows battery2: PcuBatteryRows { key: "PCU2-B"; battery: sections.packet.battery2; fields: "pcu.battery2" }
    property PcuBusRows bus1: PcuBusRows { key: "PCU1-Bus"; bus: sections.packet.bus1; fields: "pcu.bus1" }
    property PcuBusRows bus2: PcuBusRows { key: "PCU2-Bus"; bus: sections.packet.bus2; fields: "pcu.bus2" }
}
