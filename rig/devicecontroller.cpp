/*
 * Implements what radio and rotator controllers share. The constructor takes ownership of the
 * handler and connects the controller's signals to the handler's slots. A stop runs the subclass's
 * finishForStop, then a single-shot timer closes the port after closeDelayMs of the station clock.
 * A check instead starts that timer once the handler reports allSent. beginStart resets m_failed
 * and m_badTrackingReported, which hold error handling and tracking warnings to once per start.
 */
#include "devicecontroller.h"

#include "predictercontroller.h"
#include "serialporthandler.h"

namespace {

StationClock clockOf(const PredicterController *predicterController)
{
    return predicterController ? predicterController->clock() : StationClock();
}

} // namespace

DeviceController::DeviceController(const char *deviceName, PredicterController *predicterController,
                                   DeviceHandler *deviceHandler, QObject *parent)
    : QObject(parent), handler(deviceHandler), m_deviceName(deviceName),
      m_clock(clockOf(predicterController))
{
    // With the controller as its parent, the handler is deleted along with the controller.
    handler->setParent(this);
    connect(this, &DeviceController::newCommand, handler, &DeviceHandler::newCommandSlot);
    connect(handler, &DeviceHandler::sendCommandError, this, &DeviceController::serialPortError);
    connect(this, &DeviceController::changePortSettings, handler,
            &DeviceHandler::changePortSettings);
    connect(this, &DeviceController::clearCommandList, handler, &DeviceHandler::clearCommandList);
    connect(this, &DeviceController::closePortSignal, handler, &DeviceHandler::closePort);
    // The close starts only when a check asked for it through closeWhenSent. The flag is cleared
    // first, so a later allSent closes nothing.
    connect(handler, &DeviceHandler::allSent, this, [this] {
        if (!m_closeWhenSent)
            return;
        m_closeWhenSent = false;
        m_closeTimer.start(m_clock.timerMs(closeDelayMs));
    });
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &DeviceController::closeAfterStop);
    emit clearCommandList();
}

DeviceHandler *DeviceController::serialPortHandler(const PredicterController *predicterController,
                                                   int intervalMs, bool readReplies)
{
    return new SerialPortHandler(clockOf(predicterController).timerMs(intervalMs), readReplies);
}

void DeviceController::beginStart(QString port)
{
    m_closeTimer.stop();
    m_closeWhenSent = false;
    m_failed = false;
    m_badTrackingReported = false;
    emit clearCommandList();
    portName = std::move(port);
}

bool DeviceController::beginCheck(QString port)
{
    // A check may begin while a stop's close is still pending; beginStart then calls that close
    // off.
    if (running && !isClosing()) {
        qWarning("The %s follows the satellite; stop it before checking it", m_deviceName);
        return false;
    }
    beginStart(std::move(port));
    running = false;
    return true;
}

void DeviceController::stop()
{
    if (isClosing())
        return;
    m_closeWhenSent = false;
    finishForStop();
    // The timer starts just after finishForStop queues its commands, so they get closeDelayMs to
    // be written.
    m_closeTimer.start(m_clock.timerMs(closeDelayMs));
}

void DeviceController::closeAfterStop()
{
    emit closePortSignal();
    running = false;
    emit portClosed();
}

void DeviceController::sendCustomCommand(QByteArray command)
{
    emit newCommand(command);
}

void DeviceController::serialPortError(QSerialPort::SerialPortError error)
{
    qWarning("SerialPortError %s on the %s's port %s", serialPortErrorName(error), m_deviceName,
             qUtf8Printable(portName));
    // m_lastError follows every error, but only the first since the start stops the controller: a
    // WriteError then a TimeoutError stops once, and lastError names the TimeoutError.
    m_lastError = QStringLiteral("%1 on %2").arg(QLatin1String(serialPortErrorName(error)), portName);
    if (m_failed)
        return;
    m_failed = true;
    stop();
    emit serialPortErrorSignal();
}

void DeviceController::ignoreTracking(const QString &values)
{
    if (!m_badTrackingReported)
        qWarning("The %s ignores tracking data it cannot follow: %s", m_deviceName,
                 qUtf8Printable(values));
    m_badTrackingReported = true;
}
