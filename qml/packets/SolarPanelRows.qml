import "format.js" as Format

// The section of one solar panel (a SolarPanelTelemetry record).
RowGroup {
    id: section

    property string key
    property var panel
    // The panel's telemetry fields, "solar.front".
    property string fields

    rows: [
        TelemetryObject { group: section.key; description: "ID"; field: fields + ".status.solarPanelId"; value: panel.status.solarPanelId },
        TelemetryObject { group: section.key; description: "Antenna status"; content: Format.antennaText(panel.status.antennaStatus) },
        DateRow { group: section.key; value: panel.timestamp },
        TelemetryObject { group: section.key; description: "Temperature"; field: fields + ".temperature"; value: panel.temperature_C10 / 10 },
        TelemetryObject { group: section.key; description: "Light sensor"; field: fields + ".lightSensorReading"; value: panel.lightSensorReading_mV },
        TelemetryObject { group: section.key; description: "Input current"; field: fields + ".inputCurrent"; value: panel.inputCurrent_mA },
        TelemetryObject { group: section.key; description: "Input voltage"; field: fields + ".inputVoltage"; value: panel.inputVoltage_mV },
        TelemetryObject { group: section.key; description: "Output current"; field: fields + ".outputCurrent"; value: panel.outputCurrent_mA },
        TelemetryObject { group: section.key; description: "Output voltage"; field: fields + ".outputVoltage"; value: panel.outputVoltage_mV }
    ]
}
