import "format.js" as Format

// A PCU bus section (a PcuBusTelemetry record).
RowGroup {
    id: section

    property string key
    property var bus

    rows: [
        TelemetryObject { group: section.key; description: "Timestamp"; content: Format.formatDate(bus.timestamp) },
        TelemetryObject { group: section.key; description: "Unreg. bus voltage"; content: bus.unregulatedBusVoltage_mV + " mV" },
        TelemetryObject { group: section.key; description: "Reg. bus voltage"; content: bus.regulatedBusVoltage_mV + " mV" },
        TelemetryObject { group: section.key; description: "OBC1 consumption"; content: bus.obc1CurrentConsumption_mA + " mA" + " (OC=" + bus.status.obc1Overcurrent + ")" },
        TelemetryObject { group: section.key; description: "OBC2 consumption"; content: bus.obc2CurrentConsumption_mA + " mA" + " (OC=" + bus.status.obc2Overcurrent + ")" }
    ]
}
