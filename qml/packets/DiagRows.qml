import "format.js" as Format

// The beacon's diagnostics: TARN-1's (a DiagnosticInfo record), or the uplink reception counters of
// TARN-P and HUX-1 (a DiagnosticInfoPA record, layoutPA).
RowGroup {
    id: section

    property string key
    property var diag
    property bool layoutPA
    // TARN-P and HUX-1 report no status byte; its rows are left out there.
    readonly property var status: diag.status || ({})

    notCarried: layoutPA ? ["OBC flash checksum", "Last uplink timestamp", "OBC uptime", "COM uptime", "TX voltage drop",
                            "Timed task count", "Energy mode", "TCXO works"]
                         : ["Valid packets", "Wrong sized packets", "Packets w/ failed Golay", "Packets w/ wrong signature",
                            "Packets w/ invalid serial", "OBC-COM UART errors"]
    rows: [
        TelemetryObject { group: section.key; description: "OBC flash checksum"; value: diag.flashChecksum },
        TelemetryObject { group: section.key; description: "Last uplink timestamp"; content: Format.formatDate(diag.lastUplinkTimestamp) },
        TelemetryObject { group: section.key; description: "OBC uptime"; value: diag.obcUptimeMin; unit: "min" },
        TelemetryObject { group: section.key; description: "COM uptime"; value: diag.comUptimeMin; unit: "min" },
        TelemetryObject { group: section.key; description: "TX voltage drop"; value: diag.txVoltageDrop_10mV * 10; unit: "mV" },
        TelemetryObject { group: section.key; description: "Timed task count"; value: diag.taskCount },
        TelemetryObject { group: section.key; description: "Energy mode"; value: section.status.energyMode },
        TelemetryObject { group: section.key; description: "TCXO works"; content: Format.okText(section.status.tcxoWorks) },
        TelemetryObject { group: section.key; description: "Valid packets"; value: diag.validPackets },
        TelemetryObject { group: section.key; description: "Wrong sized packets"; value: diag.wrongSizedPackets },
        TelemetryObject { group: section.key; description: "Packets w/ failed Golay"; value: diag.packetsWithFailedGolayDecoding },
        TelemetryObject { group: section.key; description: "Packets w/ wrong signature"; value: diag.packetsWithWrongSignature },
        TelemetryObject { group: section.key; description: "Packets w/ invalid serial"; value: diag.packetsWithInvalidSerialNumber },
        TelemetryObject { group: section.key; description: "OBC-COM UART errors"; value: diag.uartErrorCounter }
    ]
}
