import "format.js" as Format

// The section of one solar panel (a SolarPanelTelemetry record).
RowGroup {
    id: section

    property string key
    property var panel

    rows: [
        TelemetryObject { group: section.key; description: "ID"; content: panel.status.solarPanelId },
        TelemetryObject { group: section.key; description: "Antenna status"; content: Format.antennaText(panel.status.antennaStatus) },
        TelemetryObject { group: section.key; description: "Timestamp"; content: Format.formatDate(panel.timestamp) },
        TelemetryObject { group: section.key; description: "Temperature"; content: panel.temperature_C10 / 10 + " °C" },
        TelemetryObject { group: section.key; description: "Light sensor"; content: panel.lightSensorReading_mV + " mV" },
        TelemetryObject { group: section.key; description: "Input current"; content: panel.inputCurrent_mA + " mA" },
        TelemetryObject { group: section.key; description: "Input voltage"; content: panel.inputVoltage_mV + " mV" },
        TelemetryObject { group: section.key; description: "Output current"; content: panel.outputCurrent_mA + " mA" },
        TelemetryObject { group: section.key; description: "Output voltage"; content: panel.outputVoltage_mV + " mV" }
    ]
}
