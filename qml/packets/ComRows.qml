// The COM section (a ComTelemetry record). Only TARN-1 reports the spectrum analyser's voltage.
RowGroup {
    property var com
    property bool layoutPA
    readonly property string fields: "onboard.com"

    notCarried: layoutPA ? ["SPA voltage"] : []
    rows: [
        DateRow { group: "COM"; value: com.timestamp },
        TelemetryObject { group: "COM"; description: "SWR bridge"; field: fields + ".swrBridgeReading"; value: com.swrBridgeReading },
        TelemetryObject { group: "COM"; description: "Last RX RSSI"; field: fields + ".lastReceivedRssi"; value: com.lastReceivedRssi },
        TelemetryObject { group: "COM"; description: "Supply voltage"; field: fields + ".activeComVoltage"; value: com.activeComVoltage_mV },
        TelemetryObject { group: "COM"; description: "Temperature"; field: fields + ".activeComTemperature"; value: com.activeComTemperature_C10 / 10 },
        FlagRow { group: "COM"; description: "SPA works"; field: fields + ".spectrumAnalyzerStatus.works"; value: com.spectrumAnalyzerStatus.works },
        TelemetryObject {
            group: "COM"
            description: "SPA voltage"
            field: fields + ".spectrumAnalyzerStatus.voltage"
            value: com.spectrumAnalyzerStatus.voltage_30mV * 30
        },
        TelemetryObject {
            group: "COM"
            description: "SPA temperature"
            field: fields + ".activeComSpectrumAnalyzerTemperature"
            value: com.activeComSpectrumAnalyzerTemperature_C10 / 10
        }
    ]
}
