import "format.js" as Format

// Telemetry 3 of TARN-P and HUX-1: the on-board computer as seen through its active unit, COM and,
// where the satellite carries them, the two dose sensors.
PacketDetailsTable {
    id: view

    readonly property var obc: packet.obc
    property bool tidSections: true

    model: rowsOf([leading, obcRows, comRows].concat(tidSections ? [tid1, tid2] : []))

    LeadingRows { id: leading; packet: view.packet }
    RowGroup {
        id: obcRows
        rows: [
            TelemetryObject { group: "OBC"; description: "MCU voltage"; content: obc.supplyVoltage_mV + " mV" },
            TelemetryObject { group: "OBC"; description: "RTCC temperature"; content: obc.rtccTemperature_C + " °C" },
            TelemetryObject { group: "OBC"; description: "EPS2-A T1"; content: obc.eps2PanelATemperature1_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "EPS2-A T2"; content: obc.eps2PanelATemperature2_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "COM TX current (avg)"; content: obc.comTxCurrent_mA + " mA" },
            TelemetryObject { group: "OBC"; description: "COM RX current (avg)"; content: obc.comRxCurrent_mA + " mA" },
            TelemetryObject { group: "OBC"; description: "COM TX data rate"; content: Format.dataRateText(obc.comTxStatus.dataRate) },
            TelemetryObject { group: "OBC"; description: "COM1 limiter"; content: Format.limiterText(obc.comLimiterStatus, 1) },
            TelemetryObject { group: "OBC"; description: "COM2 limiter"; content: Format.limiterText(obc.comLimiterStatus, 2) },
            TelemetryObject { group: "OBC"; description: "MPU gyroscope"; content: Format.xyzText(obc.motionSensor.gyroscope) },
            TelemetryObject { group: "OBC"; description: "MPU magnetometer"; content: Format.xyzText(obc.motionSensor.magnetometer) },
            TelemetryObject { group: "OBC"; description: "MPU accelerometer"; content: Format.xyzText(obc.motionSensor.accelerometer) },
            TelemetryObject { group: "OBC"; description: "MPU temperature"; content: obc.motionSensor.temperature_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "Active OBC/COM"; content: Format.activeUnitsText(obc.obcBoardStatus) },
            TelemetryObject {
                group: "OBC"
                description: "SPI"
                content: Format.spiText(obc.obcBoardStatus.flashStatus, obc.obcBoardStatus.motionSensorStatus,
                                        obc.obcBoardStatus.rtccStatus)
            }
        ]
    }
    ComRows { id: comRows; com: view.packet.com; leftOut: ["SPA voltage"] }
    TidRows { id: tid1; key: "TID1"; tid: view.packet.tid1 }
    TidRows { id: tid2; key: "TID2"; tid: view.packet.tid2 }
}
