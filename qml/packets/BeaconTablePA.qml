// Telemetry 4 of TARN-P and HUX-1: the beacon message and the uplink reception counters.
PacketDetailsTable {
    id: view

    readonly property var diag: packet.diag

    model: rowsOf([leading, beaconRows])

    LeadingRows { id: leading; packet: view.packet }
    RowGroup {
        id: beaconRows
        rows: [
            TelemetryObject { group: "Beacon"; description: "Message"; content: packet.message },
            TelemetryObject { group: "Diag"; description: "Valid packets"; content: diag.validPackets },
            TelemetryObject { group: "Diag"; description: "Wrong sized packets"; content: diag.wrongSizedPackets },
            TelemetryObject { group: "Diag"; description: "Packets w/ failed Golay"; content: diag.packetsWithFailedGolayDecoding },
            TelemetryObject { group: "Diag"; description: "Packets w/ wrong signature"; content: diag.packetsWithWrongSignature },
            TelemetryObject { group: "Diag"; description: "Packets w/ invalid serial"; content: diag.packetsWithInvalidSerialNumber },
            TelemetryObject { group: "Diag"; description: "OBC-COM UART errors"; content: diag.uartErrorCounter }
        ]
    }
}
