// The section of one HUX-1 battery panel (a BatteryTelemetryA record), read with the calibration
// set of that panel.
RowGroup {
    id: section

    property string key
    property var panel
    // Index into the record's lists of calibrated values.
    property int calibration
    // The panel's telemetry fields, "battery.panel1"; their ranges check panels 3 and 4's current.
    property string fields

    rows: [
        DateRow { group: section.key; value: panel.timestamp },
        TelemetryObject { group: section.key; description: "Valid"; field: fields + ".valid"; value: panel.valid },
        TelemetryObject { group: section.key; description: "One-wire bus"; field: fields + ".oneWireBus"; value: panel.oneWireBus },
        TelemetryObject { group: section.key; description: "Battery current"; field: fields + ".current"; value: panel.current_mA[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 1 (Right)"; field: fields + ".temperature1"; reading_mC: panel.temperature1_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 2 (Top)"; field: fields + ".temperature2"; reading_mC: panel.temperature2_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 3 (Left)"; field: fields + ".temperature3"; reading_mC: panel.temperature3_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 4 (Back)"; field: fields + ".temperature4"; reading_mC: panel.temperature4_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 5 (Panel)"; field: fields + ".temperature5"; reading_mC: panel.temperature5_mC[calibration] }
    ]
}
