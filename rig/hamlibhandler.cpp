/*
 * Runs a HamlibDevice in a worker on the handler's own thread and reaches it only through queued
 * signals. Each open or close raises m_session, and results tagged with an older session are
 * ignored, so a late answer cannot touch a reopened device. sendNext keeps at most one command in
 * flight and sends only once the device is open and the previous answer is back.
 */
#include "hamlibhandler.h"

#include "hamlibworker.h"
#include "serialporthandler.h"

#include <QSerialPortInfo>

#include <hamlib/rig.h>

namespace {

// What Hamlib opens: a listed serial port by its device path, anything else (a path,
// host:port) as it is.
QString devicePath(const QString &portName)
{
    // A name containing '/' or ':' passes through as a path or host:port. A port name that is not
    // listed also passes through unchanged.
    if (portName.contains(QLatin1Char('/')) || portName.contains(QLatin1Char(':')))
        return portName;
    const QSerialPortInfo port(portName);
    return port.isNull() ? portName : port.systemLocation();
}

QSerialPort::SerialPortError linkError(int status)
{
    // Hamlib statuses are negative, hence the sign flip. Any failure other than a timeout or an
    // I/O error is reported as WriteError.
    switch (-status) {
    case RIG_ETIMEOUT:
        return QSerialPort::TimeoutError;
    case RIG_EIO:
        return QSerialPort::ResourceError;
    default:
        return QSerialPort::WriteError;
    }
}

} // namespace

HamlibHandler::HamlibHandler(HamlibKind kind, QObject *parent)
    : DeviceHandler(parent), m_worker(new HamlibWorker(kind))
{
    prepareHamlib(); // before the worker's thread uses Hamlib
    m_worker->moveToThread(&m_thread);
    connect(this, &HamlibHandler::openInWorker, m_worker, &HamlibWorker::openDevice);
    connect(this, &HamlibHandler::executeInWorker, m_worker, &HamlibWorker::execute);
    connect(this, &HamlibHandler::closeInWorker, m_worker, &HamlibWorker::closeDevice);
    connect(m_worker, &HamlibWorker::opened, this, &HamlibHandler::deviceOpened);
    connect(m_worker, &HamlibWorker::executed, this, &HamlibHandler::commandExecuted);
    m_thread.start();
}

HamlibHandler::~HamlibHandler()
{
    // The device is closed in the worker's thread, after what it is doing now.
    QMetaObject::invokeMethod(m_worker, &HamlibWorker::closeDevice, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void HamlibHandler::changePortSettings(QString portName, SerialPortSettings settings)
{
    ++m_session;
    m_open = false;
    emit openInWorker(m_session, m_model, devicePath(portName), settings.baudRate);
}

void HamlibHandler::deviceOpened(uint session, int status)
{
    if (session != m_session)
        return;
    if (status != 0) {
        qWarning("Hamlib could not open model %d: %s", m_model,
                 qUtf8Printable(HamlibDevice::errorText(status)));
        emit sendCommandError(QSerialPort::OpenError);
        return;
    }
    m_open = true;
    sendNext();
}

void HamlibHandler::newCommandSlot(QByteArray command)
{
    m_commandQueue.append(command);
    sendNext();
}

void HamlibHandler::sendNext()
{
    if (!m_open || m_commandInFlight || m_commandQueue.isEmpty())
        return;
    m_commandInFlight = true;
    emit executeInWorker(m_session, m_commandQueue.takeFirst());
}

void HamlibHandler::commandExecuted(uint session, QByteArray command, int status, QString reply)
{
    // The flag is cleared even for a stale session, since the worker has finished that command.
    // This lets sendNext go on with the current queue.
    m_commandInFlight = false;
    if (session == m_session) {
        const QString text = commandLogText(command);
        if (status == 0) {
            qInfo("command sent without error: %s", qUtf8Printable(text));
            if (!reply.isEmpty()) {
                qInfo("Hamlib reply: %s", qUtf8Printable(reply));
                emit dataRead(reply + QLatin1Char('\n'));
            }
        } else if (HamlibDevice::isRefusal(status)) {
            qWarning("Hamlib refused the command %s: %s", qUtf8Printable(text),
                     qUtf8Printable(HamlibDevice::errorText(status)));
        } else {
            qInfo("error: %s when sending: %s", qUtf8Printable(HamlibDevice::errorText(status)),
                  qUtf8Printable(text));
            emit sendCommandError(linkError(status));
        }
    }
    sendNext();
    // allSent fires only when this answer left nothing queued or in flight, which the controller's
    // closeWhenSent relies on.
    if (session == m_session && !m_commandInFlight && m_commandQueue.isEmpty())
        emit allSent();
}

void HamlibHandler::clearCommandList()
{
    m_commandQueue.clear();
}

void HamlibHandler::closePort()
{
    // The queue is dropped and the session raised. An answer still in flight then arrives with the
    // old session and only clears the in-flight flag.
    m_commandQueue.clear();
    ++m_session;
    m_open = false;
    emit closeInWorker();
}
