// The COM section (a ComTelemetry record). Only TARN-1 reports the spectrum analyser's voltage.
RowGroup {
    property var com
    property bool layoutPA

    notCarried: layoutPA ? ["SPA voltage"] : []
    rows: [
        DateRow { group: "COM"; value: com.timestamp },
        TelemetryObject { group: "COM"; description: "SWR bridge"; value: com.swrBridgeReading },
        TelemetryObject { group: "COM"; description: "Last RX RSSI"; value: com.lastReceivedRssi; unit: "dBm" },
        TelemetryObject { group: "COM"; description: "Supply voltage"; value: com.activeComVoltage_mV; unit: "mV"; min: 2200; max: 3500 },
        TemperatureRow { group: "COM"; description: "Temperature"; value: com.activeComTemperature_C10 / 10 },
        FlagRow { group: "COM"; description: "SPA works"; value: com.spectrumAnalyzerStatus.works },
        TelemetryObject {
            group: "COM"
            description: "SPA voltage"
            value: com.spectrumAnalyzerStatus.voltage_30mV * 30
            unit: "mV"
            min: 2200
            max: 3500
        },
        TemperatureRow { group: "COM"; description: "SPA temperature"; value: com.activeComSpectrumAnalyzerTemperature_C10 / 10 }
    ]
}
