// A PCU bus section (a PcuBusTelemetry record).
RowGroup {
    id: section

    property string key
    property var bus
    // The bus's telemetry fields, "pcu.bus1".
    property string fields
    // Whether an OBC unit's supply is normal: the PCU's own view also counts an overcurrent and
    // holds the consumption lower than the OBC view does.
    property var consumptionOk: (current_mA, overcurrent) => !overcurrent && current_mA < 15

    function consumptionText(current_mA, overcurrent) {
        return current_mA + " mA" + " (OC=" + overcurrent + ")"
    }

    rows: [
        DateRow { group: section.key; value: bus.timestamp },
        TelemetryObject { group: section.key; description: "Unreg. bus voltage"; field: fields + ".unregulatedBusVoltage"; value: bus.unregulatedBusVoltage_mV },
        TelemetryObject { group: section.key; description: "Reg. bus voltage"; field: fields + ".regulatedBusVoltage"; value: bus.regulatedBusVoltage_mV },
        TelemetryObject {
            group: section.key
            description: "OBC1 consumption"
            field: section.fields + ".obc1CurrentConsumption"
            value: bus.obc1CurrentConsumption_mA
            content: section.consumptionText(bus.obc1CurrentConsumption_mA, bus.status.obc1Overcurrent)
            ok: section.consumptionOk(bus.obc1CurrentConsumption_mA, bus.status.obc1Overcurrent)
        },
        TelemetryObject {
            group: section.key
            description: "OBC2 consumption"
            field: section.fields + ".obc2CurrentConsumption"
            value: bus.obc2CurrentConsumption_mA
            content: section.consumptionText(bus.obc2CurrentConsumption_mA, bus.status.obc2Overcurrent)
            ok: section.consumptionOk(bus.obc2CurrentConsumption_mA, bus.status.obc2Overcurrent)
        }
    ]
}
