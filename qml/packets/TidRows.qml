// A total ionizing dose sensor section (a TidTelemetry record).
RowGroup {
    id: section

    property string key
    property var tid

    rows: [
        DateRow { group: section.key; value: tid.timestamp },
        TemperatureRow { group: section.key; description: "Temperature"; value: tid.temperature_C10 / 10 },
        TelemetryObject { group: section.key; description: "Supply voltage"; value: tid.supplyVoltage_mV; unit: "mV"; min: 2000; max: 5000 },
        TelemetryObject { group: section.key; description: "RADFET1"; value: tid.radfet1_uV; unit: "uV"; min: 1 },
        TelemetryObject { group: section.key; description: "RADFET2"; value: tid.radfet2_uV; unit: "uV"; min: 1 },
        TelemetryObject { group: section.key; description: "Measurement no."; value: tid.measurementSerial; min: 1 }
    ]
}
