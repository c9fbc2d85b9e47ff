import "format.js" as Format

// The COM section (a ComTelemetry record).
RowGroup {
    property var com

    rows: [
        TelemetryObject { group: "COM"; description: "Timestamp"; content: Format.formatDate(com.timestamp) },
        TelemetryObject { group: "COM"; description: "SWR bridge"; content: com.swrBridgeReading },
        TelemetryObject { group: "COM"; description: "Last RX RSSI"; content: com.lastReceivedRssi + " dBm" },
        TelemetryObject { group: "COM"; description: "Supply voltage"; content: com.activeComVoltage_mV + " mV" },
        TelemetryObject { group: "COM"; description: "Temperature"; content: com.activeComTemperature_C10 / 10 + " °C" },
        TelemetryObject { group: "COM"; description: "SPA works"; content: Format.okText(com.spectrumAnalyzerStatus.works) },
        TelemetryObject { group: "COM"; description: "SPA voltage"; content: com.spectrumAnalyzerStatus.voltage_30mV * 30 + " mV" },
        TelemetryObject { group: "COM"; description: "SPA temperature"; content: com.activeComSpectrumAnalyzerTemperature_C10 / 10 + " °C" }
    ]
}
