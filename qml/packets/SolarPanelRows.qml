import "format.js" as Format

// The section of one solar panel (a SolarPanelTelemetry record).
RowGroup {
    id: section

    property string key
    property var panel

    rows: [
        TelemetryObject { group: section.key; description: "ID"; value: panel.status.solarPanelId; min: 1; max: 6 },
        TelemetryObject { group: section.key; description: "Antenna status"; content: Format.antennaText(panel.status.antennaStatus) },
        DateRow { group: section.key; value: panel.timestamp },
        TemperatureRow { group: section.key; description: "Temperature"; value: panel.temperature_C10 / 10 },
        TelemetryObject { group: section.key; description: "Light sensor"; value: panel.lightSensorReading_mV; unit: "mV" },
        TelemetryObject { group: section.key; description: "Input current"; value: panel.inputCurrent_mA; unit: "mA"; min: 0; max: 300 },
        TelemetryObject { group: section.key; description: "Input voltage"; value: panel.inputVoltage_mV; unit: "mV"; min: 0; max: 5500 },
        TelemetryObject { group: section.key; description: "Output current"; value: panel.outputCurrent_mA; unit: "mA"; min: 0; max: 300 },
        TelemetryObject { group: section.key; description: "Output voltage"; value: panel.outputVoltage_mV; unit: "mV"; min: 0; max: 5500 }
    ]
}
