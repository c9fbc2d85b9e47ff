import "format.js" as Format

// A PCU solar-cell chain section (a PcuSdcTelemetry record).
RowGroup {
    id: section

    property string key
    property var sdc
    // Between the two flags of the chain 1 status; PCU1 has always written a blank alone here.
    property string chain1FaultSeparator: "; "

    rows: [
        DateRow { group: section.key; value: sdc.timestamp },
        TelemetryObject { group: section.key; description: "Chain1 input current"; value: sdc.chain1InputCurrent_mA; unit: "mA"; min: 0; max: 250 },
        TelemetryObject { group: section.key; description: "Chain1 output current"; value: sdc.chain1OutputCurrent_mA; unit: "mA"; min: 0; max: 250 },
        TelemetryObject { group: section.key; description: "Chain1 output voltage"; value: sdc.chain1OutputVoltage_mV; unit: "mV"; min: 0; max: 3500 },
        TelemetryObject {
            group: section.key
            description: "Chain1 status"
            content: Format.faultText(sdc.status.chain1Overcurrent, sdc.status.chain1Overvoltage, chain1FaultSeparator)
            ok: !sdc.status.chain1Overcurrent && !sdc.status.chain1Overvoltage
        },
        TelemetryObject { group: section.key; description: "Chain2 input current"; value: sdc.chain2InputCurrent_mA; unit: "mA"; min: 0; max: 250 },
        TelemetryObject { group: section.key; description: "Chain2 output current"; value: sdc.chain2OutputCurrent_mA; unit: "mA"; min: 0; max: 250 },
        TelemetryObject { group: section.key; description: "Chain2 output voltage"; value: sdc.chain2OutputVoltage_mV; unit: "mV"; min: 0; max: 3500 },
        TelemetryObject {
            group: section.key
            description: "Chain2 status"
            content: Format.faultText(sdc.status.chain2Overcurrent, sdc.status.chain2Overvoltage, "; ")
            ok: !sdc.status.chain2Overcurrent && !sdc.status.chain2Overvoltage
        }
    ]
}
