/*
 * Turns the on-board computer, COM unit and dose-sensor telemetry records into readable text. Each
 * render function pairs a label with a value and hands the list to fields. Temperature getters
 * with the _C10 suffix go through c10, hex codes through hex, and the rest through
 * QString::number. Both on-board computer variants share motionReadings for their motion-sensor
 * blocks.
 */
#include "onboardlines.h"

#include "textformat.h"

namespace readable {

namespace {

// The nine readings of a motion sensor, each label directly followed by its value.
QString motionReadings(const t1obc::ObcMotionSensorTelemetry &sensor)
{
    // Each reading is copied once into a local, and its x, y and z are then read from that copy
    // instead of calling the sensor getter once per axis.
    const t1obc::ObcMotionSensorReading gyroscope = sensor.gyroscope();
    const t1obc::ObcMotionSensorReading magnetometer = sensor.magnetometer();
    const t1obc::ObcMotionSensorReading accelerometer = sensor.accelerometer();
    // The labels start with "\n\t\t", one tab deeper than the caller's "\n\tMotion..." label, so
    // each of the nine readings stands on its own line indented under that label.
    return fields({{"\n\t\tGyroscopeX[°/sec]", QString::number(gyroscope.x())},
                   {"\n\t\tGyroscopeY[°/sec]", QString::number(gyroscope.y())},
                   {"\n\t\tGyroscopeZ[°/sec]", QString::number(gyroscope.z())},
                   {"\n\t\tMagnetometerX[uT]", QString::number(magnetometer.x())},
                   {"\n\t\tMagnetometerY[uT]", QString::number(magnetometer.y())},
                   {"\n\t\tMagnetometerZ[uT]", QString::number(magnetometer.z())},
                   {"\n\t\tAccelerometerX[g]", QString::number(accelerometer.x())},
                   {"\n\t\tAccelerometerY[g]", QString::number(accelerometer.y())},
                   {"\n\t\tAccelerometerZ[g]", QString::number(accelerometer.z())}});
}

} // namespace

// Labels beginning "\n\t" open new lines: temperatures and supply first, then COM currents and TX
// codes, then one block per motion sensor, then the board status flags.
QString renderObcLine(const t1obc::ObcTelemetry &obc)
{
    // The TX status and board status are each copied once because several fields below read from
    // each of them.
    const t1obc::ComTxStatus tx = obc.comTxStatus();
    const t1obc::ObcBoardStatus board = obc.obcBoardStatus();
    return fields({{"\tT[°C]:", c10(obc.activeObcTemperature_C10())},
                   {" V[mV]:", QString::number(obc.supplyVoltage_mV())},
                   {" RTCC1T[°C]:", c10(obc.rtcc1Temperature_C10())},
                   {" RTCC2T[°C]:", c10(obc.rtcc2Temperature_C10())},
                   {" EPS2T1[°C]:", c10(obc.eps2PanelATemperature1_C10())},
                   {" EPS2T2[°C]:", c10(obc.eps2PanelATemperature2_C10())},
                   {"\n\tCOMItx[mA]:", QString::number(obc.comTxCurrent_mA())},
                   {" COMIrx[mA]:", QString::number(obc.comRxCurrent_mA())},
                   {" COMTXPL:", hex(tx.powerLevel())},
                   {" COMTXDR:", hex(tx.dataRate())},
                   {"\n\tMotion1:", motionReadings(obc.motionSensor1())},
                   {"\n\tMotion2:", motionReadings(obc.motionSensor2())},
                   {"\n\tOBC:", QString::number(board.activeObc())},
                   {" COM:", QString::number(board.activeCom())},
                   {" Flash1:", QString::number(board.flash1Status())},
                   {" Flash2:", QString::number(board.flash2Status())},
                   {" RTCC1:", QString::number(board.rtcc1Status())},
                   {" RTCC2:", QString::number(board.rtcc2Status())},
                   {" MS1:", QString::number(board.motionSensor1Status())},
                   {" MS2:", QString::number(board.motionSensor2Status())}});
}

// Unlike renderObcLine, it has no active-unit temperature, and its RTCC temperature goes through
// QString::number rather than c10. Of the TX status it shows only the data rate; the power level
// is left out.
QString renderObcLinePA(const t1obc::ObcTelemetryPA &obc)
{
    const t1obc::ObcBoardStatusPA board = obc.obcBoardStatus();
    return fields({{" V[mV]:", QString::number(obc.supplyVoltage_mV())},
                   {" RTCCT[°C]:", QString::number(obc.rtccTemperature_C())},
                   {" EPS2T1[°C]:", c10(obc.eps2PanelATemperature1_C10())},
                   {" EPS2T2[°C]:", c10(obc.eps2PanelATemperature2_C10())},
                   {"\n\tCOMItx[mA]:", QString::number(obc.comTxCurrent_mA())},
                   {" COMIrx[mA]:", QString::number(obc.comRxCurrent_mA())},
                   {" COMTXDR:", hex(obc.comTxStatus().dataRate())},
                   {"\n\tMotion:", motionReadings(obc.motionSensor())},
                   {"\n\tOBC:", QString::number(board.activeObc())},
                   {" COM:", QString::number(board.activeCom())},
                   {" Flash:", QString::number(board.flashStatus())},
                   {" RTCC:", QString::number(board.rtccStatus())},
                   {" MS:", QString::number(board.motionSensorStatus())}});
}

// The spectrum voltage is reported in steps of 30 mV and multiplied back here, so a raw 110 reads
// "3300".
QString renderComLine(const t1obc::ComTelemetry &com)
{
    const t1obc::SpectrumAnalyzerStatus analyzer = com.spectrumAnalyzerStatus();
    return fields({{"\tT[°C]:", c10(com.activeComTemperature_C10())},
                   {" V[mV]:", QString::number(com.activeComVoltage_mV())},
                   {" LRSSI:", QString::number(com.lastReceivedRssi())},
                   {" SWR:", QString::number(com.swrBridgeReading())},
                   {" Spectrum:", QString::number(analyzer.works())},
                   {" Spectrum V[mV]:", QString::number(analyzer.voltage_30mV() * 30)},
                   {" Spectrum T[°C]:", c10(com.activeComSpectrumAnalyzerTemperature_C10())}});
}

// Five fields on a single line; only the temperature goes through c10.
QString renderTidLine(const t1obc::TidTelemetry &tid)
{
    return fields({{"\tT[°C]:", c10(tid.temperature_C10())},
                   {" Supply voltage[mV]:", QString::number(tid.supplyVoltage_mV())},
                   {" R1[uV]:", QString::number(tid.radfet1_uV())},
                   {" R2[uV]:", QString::number(tid.radfet2_uV())},
                   {" SN:", QString::number(tid.measurementSerial())}});
}

} // namespace readable
