import "format.js" as Format

// The OBC section of a Telemetry 3 packet (an ObcTelemetry record, or ObcTelemetryPA with
// layoutPA). TARN-1 reports the RTCCs, motion sensors and flash chips of both OBC units; TARN-P and
// HUX-1 those of the active unit. The packet view sums the units up per SPI bus; the status view
// (statusRows) starts with the packet's time and lists each unit's health.
RowGroup {
    id: section

    property var packet
    property bool layoutPA
    property bool statusRows
    readonly property var obc: packet.obc
    readonly property string fields: "onboard.obc"
    readonly property var board: obc.obcBoardStatus
    // The other layout's sensors read as absent ones while their rows are left out.
    readonly property var sensor1: obc.motionSensor1 || Format.noMotionSensor
    readonly property var sensor2: obc.motionSensor2 || Format.noMotionSensor
    readonly property var sensor: obc.motionSensor || Format.noMotionSensor

    readonly property var bothUnitsRows: [
        "MCU temperature", "RTCC1 temperature", "RTCC2 temperature", "COM TX power level",
        "MPU1 gyroscope", "MPU2 gyroscope", "MPU1 magnetometer", "MPU2 magnetometer", "MPU1 accelerometer",
        "MPU2 accelerometer", "MPU1 temperature", "MPU2 temperature", "SPI 1", "SPI 2",
        "Flash 1 status", "Flash 2 status", "RTCC 1 status", "RTCC 2 status", "MPU 1 status", "MPU 2 status"
    ]
    readonly property var activeUnitRows: [
        "RTCC temperature", "MPU gyroscope", "MPU magnetometer", "MPU accelerometer", "MPU temperature", "SPI",
        "Flash status", "RTCC status", "MPU status"
    ]
    readonly property var packetViewRows: ["SPI 1", "SPI 2", "SPI"]
    readonly property var statusViewRows: [
        "Timestamp", "Flash 1 status", "Flash 2 status", "RTCC 1 status", "RTCC 2 status", "MPU 1 status",
        "MPU 2 status", "Flash status", "RTCC status", "MPU status"
    ]

    function spiText(unit) {
        return Format.spiText(board["flash" + unit + "Status"], board["motionSensor" + unit + "Status"],
                              board["rtcc" + unit + "Status"])
    }

    notCarried: (layoutPA ? bothUnitsRows : activeUnitRows).concat(statusRows ? packetViewRows : statusViewRows)
    rows: [
        DateRow { group: "OBC"; value: packet.timestamp },
        TelemetryObject { group: "OBC"; description: "MCU voltage"; field: fields + ".supplyVoltage"; value: obc.supplyVoltage_mV },
        TelemetryObject { group: "OBC"; description: "MCU temperature"; field: fields + ".activeObcTemperature"; value: obc.activeObcTemperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "RTCC1 temperature"; field: fields + ".rtcc1Temperature"; value: obc.rtcc1Temperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "RTCC2 temperature"; field: fields + ".rtcc2Temperature"; value: obc.rtcc2Temperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "RTCC temperature"; field: fields + ".rtccTemperature"; value: obc.rtccTemperature_C },
        TelemetryObject { group: "OBC"; description: "EPS2-A T1"; field: fields + ".eps2PanelATemperature1"; value: obc.eps2PanelATemperature1_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "EPS2-A T2"; field: fields + ".eps2PanelATemperature2"; value: obc.eps2PanelATemperature2_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "COM TX current (avg)"; field: fields + ".comTxCurrent"; value: obc.comTxCurrent_mA },
        TelemetryObject { group: "OBC"; description: "COM RX current (avg)"; field: fields + ".comRxCurrent"; value: obc.comRxCurrent_mA },
        TelemetryObject { group: "OBC"; description: "COM TX power level"; field: fields + ".comTxStatus.powerLevel"; value: obc.comTxStatus.powerLevel },
        TelemetryObject {
            group: "OBC"
            description: "COM TX data rate"
            field: section.fields + ".comTxStatus.dataRate"
            value: obc.comTxStatus.dataRate
            content: section.statusRows ? String(value) : Format.dataRateText(value)
        },
        TelemetryObject {
            group: "OBC"
            description: "COM1 limiter"
            content: Format.limiterText(obc.comLimiterStatus, 1, section.statusRows ? "; " : " ")
            ok: Format.limiterOk(obc.comLimiterStatus, 1)
        },
        TelemetryObject {
            group: "OBC"
            description: "COM2 limiter"
            content: Format.limiterText(obc.comLimiterStatus, 2, section.statusRows ? "; " : " ")
            ok: Format.limiterOk(obc.comLimiterStatus, 2)
        },
        TelemetryObject { group: "OBC"; description: "MPU1 gyroscope"; content: Format.xyzText(sensor1.gyroscope) },
        TelemetryObject { group: "OBC"; description: "MPU2 gyroscope"; content: Format.xyzText(sensor2.gyroscope) },
        TelemetryObject { group: "OBC"; description: "MPU1 magnetometer"; content: Format.xyzText(sensor1.magnetometer) },
        TelemetryObject { group: "OBC"; description: "MPU2 magnetometer"; content: Format.xyzText(sensor2.magnetometer) },
        TelemetryObject { group: "OBC"; description: "MPU1 accelerometer"; content: Format.xyzText(sensor1.accelerometer) },
        TelemetryObject { group: "OBC"; description: "MPU2 accelerometer"; content: Format.xyzText(sensor2.accelerometer) },
        TelemetryObject { group: "OBC"; description: "MPU1 temperature"; field: fields + ".motionSensor1.temperature"; value: sensor1.temperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "MPU2 temperature"; field: fields + ".motionSensor2.temperature"; value: sensor2.temperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "MPU gyroscope"; content: Format.xyzText(sensor.gyroscope) },
        TelemetryObject { group: "OBC"; description: "MPU magnetometer"; content: Format.xyzText(sensor.magnetometer) },
        TelemetryObject { group: "OBC"; description: "MPU accelerometer"; content: Format.xyzText(sensor.accelerometer) },
        TelemetryObject { group: "OBC"; description: "MPU temperature"; field: fields + ".motionSensor.temperature"; value: sensor.temperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "Active OBC/COM"; content: Format.activeUnitsText(board) },
        TelemetryObject { group: "OBC"; description: "SPI 1"; content: section.spiText(1) },
        TelemetryObject { group: "OBC"; description: "SPI 2"; content: section.spiText(2) },
        TelemetryObject { group: "OBC"; description: "SPI"; content: section.spiText("") },
        FlagRow { group: "OBC"; description: "Flash 1 status"; field: fields + ".obcBoardStatus.flash1Status"; value: board.flash1Status },
        FlagRow { group: "OBC"; description: "Flash 2 status"; field: fields + ".obcBoardStatus.flash2Status"; value: board.flash2Status },
        FlagRow { group: "OBC"; description: "RTCC 1 status"; field: fields + ".obcBoardStatus.rtcc1Status"; value: board.rtcc1Status },
        FlagRow { group: "OBC"; description: "RTCC 2 status"; field: fields + ".obcBoardStatus.rtcc2Status"; value: board.rtcc2Status },
        FlagRow { group: "OBC"; description: "MPU 1 status"; field: fields + ".obcBoardStatus.motionSensor1Status"; value: board.motionSensor1Status },
        FlagRow { group: "OBC"; description: "MPU 2 status"; field: fields + ".obcBoardStatus.motionSensor2Status"; value: board.motionSensor2Status },
        FlagRow { group: "OBC"; description: "Flash status"; field: fields + ".obcBoardStatus.flashStatus"; value: board.flashStatus },
        FlagRow { group: "OBC"; description: "RTCC status"; field: fields + ".obcBoardStatus.rtccStatus"; value: board.rtccStatus },
        FlagRow { group: "OBC"; description: "MPU status"; field: fields + ".obcBoardStatus.motionSensorStatus"; value: board.motionSensorStatus }
    ]
}
