// A total ionizing dose sensor section (a TidTelemetry record).
RowGroup {
    id: section

    property string key
    property var tid
    // The sensor's telemetry fields, "onboard.tid1".
    property string fields

    rows: [
        DateRow { group: section.key; value: tid.timestamp },
        TelemetryObject { group: section.key; description: "Temperature"; field: fields + ".temperature"; value: tid.temperature_C10 / 10 },
        TelemetryObject { group: section.key; description: "Supply voltage"; field: fields + ".supplyVoltage"; value: tid.supplyVoltage_mV },
        TelemetryObject { group: section.key; description: "RADFET1"; field: fields + ".radfet1"; value: tid.radfet1_uV },
        TelemetryObject { group: section.key; description: "RADFET2"; field: fields + ".radfet2"; value: tid.radfet2_uV },
        TelemetryObject { group: section.key; description: "Measurement no."; field: fields + ".measurementSerial"; value: tid.measurementSerial }
    ]
}
