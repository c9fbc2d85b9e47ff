// Telemetry 4: the beacon message, TARN-1's software version, and the diagnostics.
PacketDetailsTable {
    id: view

    property bool layoutPA

    rangesShown: false
    model: rowsOf([leading, beaconRows, diagRows])

    LeadingRows { id: leading; packet: view.packet }
    RowGroup {
        id: beaconRows
        notCarried: view.layoutPA ? ["Version info"] : []
        rows: [
            TelemetryObject { group: "Beacon"; description: "Message"; value: view.packet.message },
            TelemetryObject { group: "Beacon"; description: "Version info"; value: view.packet.versionInfo }
        ]
    }
    DiagRows { id: diagRows; key: "Diag"; diag: view.packet.diag; layoutPA: view.layoutPA }
}
