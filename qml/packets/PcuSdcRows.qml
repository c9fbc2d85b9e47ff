import "format.js" as Format

// A PCU solar-cell chain section (a PcuSdcTelemetry record).
RowGroup {
    id: section

    property string key
    property var sdc
    // Between the two flags of the chain 1 status; PCU1 has always written a blank alone here.
    property string chain1FaultSeparator: "; "

    rows: [
        TelemetryObject { group: section.key; description: "Timestamp"; content: Format.formatDate(sdc.timestamp) },
        TelemetryObject { group: section.key; description: "Chain1 input current"; content: sdc.chain1InputCurrent_mA + " mA" },
        TelemetryObject { group: section.key; description: "Chain1 output current"; content: sdc.chain1OutputCurrent_mA + " mA" },
        TelemetryObject { group: section.key; description: "Chain1 output voltage"; content: sdc.chain1OutputVoltage_mV + " mV" },
        TelemetryObject {
            group: section.key
            description: "Chain1 status"
            content: Format.faultText(sdc.status.chain1Overcurrent, sdc.status.chain1Overvoltage, chain1FaultSeparator)
        },
        TelemetryObject { group: section.key; description: "Chain2 input current"; content: sdc.chain2InputCurrent_mA + " mA" },
        TelemetryObject { group: section.key; description: "Chain2 output current"; content: sdc.chain2OutputCurrent_mA + " mA" },
        TelemetryObject { group: section.key; description: "Chain2 output voltage"; content: sdc.chain2OutputVoltage_mV + " mV" },
        TelemetryObject {
            group: section.key
            description: "Chain2 status"
            content: Format.faultText(sdc.status.chain2Overcurrent, sdc.status.chain2Overvoltage, "; ")
        }
    ]
}
