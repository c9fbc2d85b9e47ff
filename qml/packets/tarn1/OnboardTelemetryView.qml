import gs.station 1.0
import t1obc 1.0
import ".."
import "../format.js" as Format

// TARN-1 telemetry 3: the on-board computer with both of its units, COM and the two dose sensors.
PacketDetailsTable {
    id: view

    readonly property var obc: packet.obc

    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, SatelliteChanger.TARN1)
    model: rowsOf([leading, obcRows, comRows, tid1, tid2])

    LeadingRows { id: leading; packet: view.packet }
    RowGroup {
        id: obcRows
        rows: [
            TelemetryObject { group: "OBC"; description: "MCU voltage"; content: obc.supplyVoltage_mV + " mV" },
            TelemetryObject { group: "OBC"; description: "MCU temperature"; content: obc.activeObcTemperature_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "RTCC1 temperature"; content: obc.rtcc1Temperature_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "RTCC2 temperature"; content: obc.rtcc2Temperature_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "EPS2-A T1"; content: obc.eps2PanelATemperature1_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "EPS2-A T2"; content: obc.eps2PanelATemperature2_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "COM TX current (avg)"; content: obc.comTxCurrent_mA + " mA" },
            TelemetryObject { group: "OBC"; description: "COM RX current (avg)"; content: obc.comRxCurrent_mA + " mA" },
            TelemetryObject { group: "OBC"; description: "COM TX power level"; content: obc.comTxStatus.powerLevel },
            TelemetryObject { group: "OBC"; description: "COM TX data rate"; content: Format.dataRateText(obc.comTxStatus.dataRate) },
            TelemetryObject { group: "OBC"; description: "COM1 limiter"; content: Format.limiterText(obc.comLimiterStatus, 1) },
            TelemetryObject { group: "OBC"; description: "COM2 limiter"; content: Format.limiterText(obc.comLimiterStatus, 2) },
            TelemetryObject { group: "OBC"; description: "MPU1 gyroscope"; content: Format.xyzText(obc.motionSensor1.gyroscope) },
            TelemetryObject { group: "OBC"; description: "MPU2 gyroscope"; content: Format.xyzText(obc.motionSensor2.gyroscope) },
            TelemetryObject { group: "OBC"; description: "MPU1 magnetometer"; content: Format.xyzText(obc.motionSensor1.magnetometer) },
            TelemetryObject { group: "OBC"; description: "MPU2 magnetometer"; content: Format.xyzText(obc.motionSensor2.magnetometer) },
            TelemetryObject { group: "OBC"; description: "MPU1 accelerometer"; content: Format.xyzText(obc.motionSensor1.accelerometer) },
            TelemetryObject { group: "OBC"; description: "MPU2 accelerometer"; content: Format.xyzText(obc.motionSensor2.accelerometer) },
            TelemetryObject { group: "OBC"; description: "MPU1 temperature"; content: obc.motionSensor1.temperature_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "MPU2 temperature"; content: obc.motionSensor2.temperature_C10 / 10 + " °C" },
            TelemetryObject { group: "OBC"; description: "Active OBC/COM"; content: Format.activeUnitsText(obc.obcBoardStatus) },
            TelemetryObject {
                group: "OBC"
                description: "SPI 1"
                content: Format.spiText(obc.obcBoardStatus.flash1Status, obc.obcBoardStatus.motionSensor1Status,
                                        obc.obcBoardStatus.rtcc1Status)
            },
            TelemetryObject {
                group: "OBC"
                description: "SPI 2"
                content: Format.spiText(obc.obcBoardStatus.flash2Status, obc.obcBoardStatus.motionSensor2Status,
                                        obc.obcBoardStatus.rtcc2Status)
            }
        ]
    }
    ComRows { id: comRows; com: view.packet.com }
    TidRows { id: tid1; key: "TID1"; tid: view.packet.tid1 }
    TidRows { id: tid2; key: "TID2"; tid: view.packet.tid2 }
}
