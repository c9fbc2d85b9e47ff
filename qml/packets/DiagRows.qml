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
    readonly property string fields: "beacon.diag"

    notCarried: layoutPA ? ["OBC flash checksum", "Last uplink timestamp", "OBC uptime", "COM uptime", "TX voltage drop",
                            "Timed task count", "Energy mode", "TCXO works"]
                         : ["Valid packets", "Wrong sized packets", "Packets w/ failed Golay", "Packets w/ wrong signature",
                            "Packets w/ invalid serial", "OBC-COM UART errors"]
    rows: [
        TelemetryObject { group: section.key; description: "OBC flash checksum"; field: fields + ".flashChecksum"; value: diag.flashChecksum },
        TelemetryObject { group: section.key; description: "Last uplink timestamp"; content: Format.formatDate(diag.lastUplinkTimestamp) },
        TelemetryObject { group: section.key; description: "OBC uptime"; field: fields + ".obcUptime"; value: diag.obcUptimeMin },
        TelemetryObject { group: section.key; description: "COM uptime"; field: fields + ".comUptime"; value: diag.comUptimeMin },
        TelemetryObject { group: section.key; description: "TX voltage drop"; field: fields + ".txVoltageDrop"; value: diag.txVoltageDrop_10mV * 10 },
        TelemetryObject { group: section.key; description: "Timed task count"; field: fields + ".taskCount"; value: diag.taskCount },
        TelemetryObject { group: section.key; description: "Energy mode"; field: fields + ".status.energyMode"; value: section.status.energyMode },
        TelemetryObject {
            group: section.key
            description: "TCXO works"
            field: section.fields + ".status.tcxoWorks"
            value: section.status.tcxoWorks
            content: Format.okText(value)
        },
        TelemetryObject { group: section.key; description: "Valid packets"; field: fields + ".validPackets"; value: diag.validPackets },
        TelemetryObject { group: section.key; description: "Wrong sized packets"; field: fields + ".wrongSizedPackets"; value: diag.wrongSizedPackets },
        TelemetryObject { group: section.key; description: "Packets w/ failed Golay"; field: fields + ".packetsWithFailedGolayDecoding"; value: diag.packetsWithFailedGolayDecoding },
        TelemetryObject { group: section.key; description: "Packets w/ wrong signature"; field: fields + ".packetsWithWrongSignature"; value: diag.packetsWithWrongSignature },
        TelemetryObject { group: section.key; description: "Packets w/ invalid serial"; field: fields + ".packetsWithInvalidSerialNumber"; value: diag.packetsWithInvalidSerialNumber },
        TelemetryObject { group: section.key; description: "OBC-COM UART errors"; field: fields + ".uartErrorCounter"; value: diag.uartErrorCounter }
    ]
}
