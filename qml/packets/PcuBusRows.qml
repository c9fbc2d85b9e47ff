// A PCU bus section (a PcuBusTelemetry record).
RowGroup {
    id: section

    property string key
    property var bus
    // Whether an OBC unit's supply is normal: the PCU's own view also counts an overcurrent and
    // holds the consumption lower than the OBC view does.
    property var consumptionOk: (current_mA, overcurrent) => !overcurrent && current_mA < 15

    function consumptionText(current_mA, overcurrent) {
        return current_mA + " mA" + " (OC=" + overcurrent + ")"
    }

    rows: [
        DateRow { group: section.key; value: bus.timestamp },
        TelemetryObject { group: section.key; description: "Unreg. bus voltage"; value: bus.unregulatedBusVoltage_mV; unit: "mV"; min: 2000; max: 5500 },
        TelemetryObject { group: section.key; description: "Reg. bus voltage"; value: bus.regulatedBusVoltage_mV; unit: "mV"; min: 1800; max: 3500 },
        TelemetryObject {
            group: section.key
            description: "OBC1 consumption"
            content: section.consumptionText(bus.obc1CurrentConsumption_mA, bus.status.obc1Overcurrent)
            ok: section.consumptionOk(bus.obc1CurrentConsumption_mA, bus.status.obc1Overcurrent)
        },
        TelemetryObject {
            group: section.key
            description: "OBC2 consumption"
            content: section.consumptionText(bus.obc2CurrentConsumption_mA, bus.status.obc2Overcurrent)
            ok: section.consumptionOk(bus.obc2CurrentConsumption_mA, bus.status.obc2Overcurrent)
        }
    ]
}
