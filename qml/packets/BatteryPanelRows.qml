// The section of one HUX-1 battery panel (a BatteryTelemetryA record), read with the calibration
// set of that panel.
RowGroup {
    id: section

    property string key
    property var panel
    // Index into the record's lists of calibrated values.
    property int calibration
    // Lowest normal battery current; unset where the current is not checked.
    property var minimumCurrent_mA

    rows: [
        DateRow { group: section.key; value: panel.timestamp },
        TelemetryObject { group: section.key; description: "Valid"; value: panel.valid },
        TelemetryObject { group: section.key; description: "One-wire bus"; value: panel.oneWireBus; min: 0 },
        TelemetryObject { group: section.key; description: "Battery current"; value: panel.current_mA[calibration]; unit: "mA"; min: minimumCurrent_mA },
        BatteryTemperatureRow { group: section.key; description: "Temperature 1 (Right)"; value: panel.temperature1_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 2 (Top)"; value: panel.temperature2_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 3 (Left)"; value: panel.temperature3_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 4 (Back)"; value: panel.temperature4_mC[calibration] },
        BatteryTemperatureRow { group: section.key; description: "Temperature 5 (Panel)"; value: panel.temperature5_mC[calibration] }
    ]
}
