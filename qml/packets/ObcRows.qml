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
        TelemetryObject { group: "OBC"; description: "MCU voltage"; value: obc.supplyVoltage_mV; unit: "mV"; min: 1800; max: 3500 },
        TemperatureRow { group: "OBC"; description: "MCU temperature"; value: obc.activeObcTemperature_C10 / 10 },
        TemperatureRow { group: "OBC"; description: "RTCC1 temperature"; value: obc.rtcc1Temperature_C10 / 10 },
        TemperatureRow { group: "OBC"; description: "RTCC2 temperature"; value: obc.rtcc2Temperature_C10 / 10 },
        TemperatureRow { group: "OBC"; description: "RTCC temperature"; value: obc.rtccTemperature_C },
        TemperatureRow { group: "OBC"; description: "EPS2-A T1"; value: obc.eps2PanelATemperature1_C10 / 10 },
        TemperatureRow { group: "OBC"; description: "EPS2-A T2"; value: obc.eps2PanelATemperature2_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "COM TX current (avg)"; value: obc.comTxCurrent_mA; unit: "mA"; min: 15; max: 190 },
        TelemetryObject { group: "OBC"; description: "COM RX current (avg)"; value: obc.comRxCurrent_mA; unit: "mA"; min: 10; max: 50 },
        TelemetryObject { group: "OBC"; description: "COM TX power level"; value: obc.comTxStatus.powerLevel },
        TelemetryObject {
            group: "OBC"
            description: "COM TX data rate"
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
        TemperatureRow { group: "OBC"; description: "MPU1 temperature"; value: sensor1.temperature_C10 / 10 },
        TemperatureRow { group: "OBC"; description: "MPU2 temperature"; value: sensor2.temperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "MPU gyroscope"; content: Format.xyzText(sensor.gyroscope) },
        TelemetryObject { group: "OBC"; description: "MPU magnetometer"; content: Format.xyzText(sensor.magnetometer) },
        TelemetryObject { group: "OBC"; description: "MPU accelerometer"; content: Format.xyzText(sensor.accelerometer) },
        TemperatureRow { group: "OBC"; description: "MPU temperature"; value: sensor.temperature_C10 / 10 },
        TelemetryObject { group: "OBC"; description: "Active OBC/COM"; content: Format.activeUnitsText(board) },
        TelemetryObject { group: "OBC"; description: "SPI 1"; content: section.spiText(1) },
        TelemetryObject { group: "OBC"; description: "SPI 2"; content: section.spiText(2) },
        TelemetryObject { group: "OBC"; description: "SPI"; content: section.spiText("") },
        FlagRow { group: "OBC"; description: "Flash 1 status"; value: board.flash1Status },
        FlagRow { group: "OBC"; description: "Flash 2 status"; value: board.flash2Status },
        FlagRow { group: "OBC"; description: "RTCC 1 status"; value: board.rtcc1Status },
        FlagRow { group: "OBC"; description: "RTCC 2 status"; value: board.rtcc2Status },
        FlagRow { group: "OBC"; description: "MPU 1 status"; value: board.motionSensor1Status },
        FlagRow { group: "OBC"; description: "MPU 2 status"; value: board.motionSensor2Status },
        FlagRow { group: "OBC"; description: "Flash status"; value: board.flashStatus },
        FlagRow { group: "OBC"; description: "RTCC status"; value: board.rtccStatus },
        FlagRow { group: "OBC"; description: "MPU status"; value: board.motionSensorStatus }
    ]
}
