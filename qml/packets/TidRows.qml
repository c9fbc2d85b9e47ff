import "format.js" as Format

// A total ionizing dose sensor section (a TidTelemetry record).
RowGroup {
    id: section

    property string key
    property var tid

    rows: [
        TelemetryObject { group: section.key; description: "Timestamp"; content: Format.formatDate(tid.timestamp) },
        TelemetryObject { group: section.key; description: "Temperature"; content: tid.temperature_C10 / 10 + " °C" },
        TelemetryObject { group: section.key; description: "Supply voltage"; content: tid.supplyVoltage_mV + " mV" },
        TelemetryObject { group: section.key; description: "RADFET1"; content: tid.radfet1_uV + " uV" },
        TelemetryObject { group: section.key; description: "RADFET2"; content: tid.radfet2_uV + " uV" },
        TelemetryObject { group: section.key; description: "Measurement no."; content: tid.measurementSerial }
    ]
}
