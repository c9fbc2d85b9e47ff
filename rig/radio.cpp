#include "radio.h"

#include "predictercontroller.h"
#include "satellitechanger.h"
#include "serialporthandler.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

StationClock clockOf(const PredicterController *predicterController)
{
    return predicterController ? predicterController->clock() : StationClock();
}

} // namespace

Radio::Radio(PredicterController *predicterController, int intervalMs, bool readReplies,
             QObject *parent)
    : Radio(predicterController,
            new SerialPortHandler(clockOf(predicterController).timerMs(intervalMs), readReplies),
            parent)
{
}

Radio::Radio(PredicterController *predicterController, DeviceHandler *deviceHandler, QObject *parent)
    : QObject(parent), handler(deviceHandler), baseFrequencyHz(tarn1BaseFrequencyHz),
      m_clock(clockOf(predicterController))
{
    handler->setParent(this);
    connect(this, &Radio::newCommand, handler, &DeviceHandler::newCommandSlot);
    connect(handler, &DeviceHandler::sendCommandError, this, &Radio::serialPortError);
    connect(this, &Radio::changePortSettings, handler, &DeviceHandler::changePortSettings);
    connect(this, &Radio::clearCommandList, handler, &DeviceHandler::clearCommandList);
    connect(this, &Radio::closePortSignal, handler, &DeviceHandler::closePort);
    if (predicterController)
        connect(predicterController, &PredicterController::trackingDataSignal, this,
                &Radio::trackingDataSlot);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &Radio::closeAfterStop);
    emit clearCommandList();
}

void Radio::start(QString port, int baudRate, long offset, bool switchAroundPasses)
{
    m_closeTimer.stop();
    m_failed = false;
    m_badTrackingReported = false;
    emit clearCommandList();
    portName = std::move(port);
    configurePort(baudRate);
    lastElevation = -181;
    turnOnOff = switchAroundPasses;
    offsetHz = offset;
    emit changePortSettings(portName, settings);
    if (turnOnOff)
        turnOn();
    initialSetup();
    if (turnOnOff)
        turnOff();
    running = true;
}

void Radio::stop()
{
    // A second stop (the user's after a port error, or an error after the user's) keeps the first
    // one's timing: the port closes a second after the first.
    if (m_closeTimer.isActive())
        return;
    if (turnOnOff)
        turnOff();
    m_closeTimer.start(m_clock.timerMs(closeDelayMs));
}

void Radio::closeAfterStop()
{
    emit closePortSignal();
    running = false;
}

void Radio::sendCustomCommand(QByteArray command)
{
    emit newCommand(command);
}

void Radio::serialPortError(QSerialPort::SerialPortError error)
{
    qWarning("SerialPortError %s on the radio's port %s", serialPortErrorName(error),
             qUtf8Printable(portName));
    if (m_failed)
        return;
    m_failed = true;
    stop();
    emit serialPortErrorSignal();
}

void Radio::trackingDataSlot(double, double elevation, double downlink_freq, double, double,
                             QString, QString)
{
    // While stopping, nothing may switch the radio on again after the switch-off just queued.
    if (!running || m_closeTimer.isActive())
        return;
    const double hz = downlink_freq + static_cast<double>(offsetHz) + fixedOffsetHz;
    if (!std::isfinite(elevation) || !std::isfinite(hz) || hz < 1 || hz > INT_MAX) {
        if (!m_badTrackingReported)
            qWarning("The radio ignores tracking data it cannot follow: elevation %g, frequency "
                     "%g Hz",
                     elevation, hz);
        m_badTrackingReported = true;
        return;
    }
    const int e = static_cast<int>(std::trunc(std::clamp(elevation, -181.0, 181.0)));
    if (e != lastElevation) {
        if (e < nearHorizonDeg && lastElevation >= nearHorizonDeg)
            turnOff();
        if (e >= nearHorizonDeg && lastElevation < nearHorizonDeg)
            turnOn();
        lastElevation = e;
    }
    if (e >= nearHorizonDeg)
        setFrequency(static_cast<int>(std::trunc(hz)));
}

void Radio::newBaseFrequency(ulong frequencyHz)
{
    if (frequencyHz != baseFrequencyHz)
        baseFrequencyHz = frequencyHz;
}
