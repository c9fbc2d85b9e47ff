// Telemetry 2: the packet rows, then the power control units.
PacketDetailsTable {
    id: view

    property alias batterySections: sections.batterySections

    rangesShown: false
    model: rowsOf([leading].concat(sections.groups))

    LeadingRows { id: leading; packet: view.packet }
    PcuSections { id: sections; packet: view.packet }
}
