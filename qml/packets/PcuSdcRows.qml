import "format.js" as Format

// A PCU solar-cell chain section (a PcuSdcTelemetry record).
RowGroup {
    id: section

    property string key
    property var sdc
    // The chain's telemetry fields, "pcu.sdc1".
    property string fields
    // Between the two flags of the chain 1 status; PCU1 has always written a blank alone here.
    property string chain1FaultSeparator: "; "

    rows: [
        DateRow { group: section.key; value: sdc.timestamp },
        TelemetryObject { group: section.key; description: "Chain1 input current"; field: fields + ".chain1InputCurrent"; value: sdc.chain1InputCurrent_mA },
        TelemetryObject { group: section.key; description: "Chain1 output current"; field: fields + ".chain1OutputCurrent"; value: sdc.chain1OutputCurrent_mA },
        TelemetryObject { group: section.key; description: "Chain1 output voltage"; field: fields + ".chain1OutputVoltage"; value: sdc.chain1OutputVoltage_mV },
        TelemetryObject {
            group: section.key
            description: "Chain1 status"
            content: Format.faultText(sdc.status.chain1Overcurrent, sdc.status.chain1Overvoltage, chain1FaultSeparator)
            ok: !sdc.status.chain1Overcurrent && !sdc.status.chain1Overvoltage
        },
        TelemetryObject { group: section.key; description: "Chain2 input current"; field: fields + ".chain2InputCurrent"; value: sdc.chain2InputCurrent_mA },
        TelemetryObject { group: section.key; description: "Chain2 output current"; field: fields + ".chain2OutputCurrent"; value: sdc.chain2OutputCurrent_mA },
        TelemetryObject { group: section.key; description: "Chain2 output voltage"; field: fields + ".chain2OutputVoltage"; value: sdc.chain2OutputVoltage_mV },
        TelemetryObject {
            group: section.key
            description: "Chain2 status"
            content: Format.faultText(sdc.status.chain2Overcurrent, sdc.status.chain2Overvoltage, "; ")
            ok: !sdc.status.chain2Overcurrent && !sdc.status.chain2Overvoltage
        }
    ]
}
