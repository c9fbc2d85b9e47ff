// Telemetry 1: the packet rows, then the six solar panels.
PacketDetailsTable {
    id: view

    property alias ackRssiTail: leading.ackRssiTail

    rangesShown: false
    model: rowsOf([leading].concat(panels.groups))

    LeadingRows { id: leading; packet: view.packet }
    SolarPanelSections { id: panels; packet: view.packet }
}
