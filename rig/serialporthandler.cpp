/*
 * Writes queued commands to one serial port at a fixed pace and, when built to read replies, turns
 * what the port sends into lines. Each sendTimer tick writes the front of commandQueue and removes
 * it only if the write reports no error, so a failed command is tried again on the next tick. The
 * timer stops whenever the port is closed or the queue is empty, and newCommandSlot restarts it.
 * m_reportingItself marks the handler's own port calls, so portError skips the errors they raise
 * and the caller reports them once.
 */
#include "serialporthandler.h"

#include "devicediscovery.h"

#include <QMetaEnum>

#include <algorithm>

QString commandLogText(const QByteArray &command)
{
    // A command of printable ASCII plus CR and LF is logged as text with those two escaped. Any
    // other command is logged as upper-case hex bytes separated by spaces.
    const bool text = std::all_of(command.begin(), command.end(), [](char c) {
        return (c >= 0x20 && c < 0x7f) || c == '\r' || c == '\n';
    });
    if (!text)
        return QString::fromLatin1(command.toHex(' ').toUpper());
    QString escaped = QString::fromLatin1(command);
    escaped.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return escaped;
}

const char *serialPortErrorName(QSerialPort::SerialPortError error)
{
    const char *name = QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error);
    // valueToKey gives null for a value outside the enum.
    return name ? name : "UnknownError";
}

SerialPortHandler::SerialPortHandler(int periodMs, bool splitLines, QObject *parent)
    : DeviceHandler(parent), sendTimer(this), intervalMs(periodMs), readReplies(splitLines)
{
    sendTimer.setObjectName(QStringLiteral("sendTimer"));
    connect(&sendTimer, &QTimer::timeout, this, &SerialPortHandler::sendStep);
    // The timer runs from construction, and the first tick with an empty queue or a closed port
    // stops it.
    sendTimer.start(intervalMs);
    if (readReplies)
        connect(&port, &QSerialPort::readyRead, this, &SerialPortHandler::handleReadyRead);
    connect(&port, &QSerialPort::errorOccurred, this, &SerialPortHandler::portError);
}

void SerialPortHandler::newCommandSlot(QByteArray command)
{
    commandQueue.append(command);
    // The timer is started only when idle, so new commands never speed up a busy queue.
    if (!sendTimer.isActive())
        sendTimer.start(intervalMs);
}

void SerialPortHandler::sendStep()
{
    if (!port.isOpen() || commandQueue.isEmpty()) {
        sendTimer.stop();
        return;
    }
    const QByteArray command = commandQueue.first();
    m_reportingItself = true;
    // Clearing first makes the error read after the write belong to this write alone.
    port.clearError();
    port.write(command);
    const QSerialPort::SerialPortError error = port.error();
    m_reportingItself = false;
    if (error == QSerialPort::NoError) {
        qInfo("command sent without error: %s", qUtf8Printable(commandLogText(command)));
        commandQueue.removeFirst();
    } else {
        qInfo("error: %s when sending: %s", serialPortErrorName(error),
              qUtf8Printable(commandLogText(command)));
    }
    // After an error the command stays queued and the timer keeps running, so it is written again
    // one tick later.
    if (commandQueue.isEmpty())
        sendTimer.stop();
    // allSent is emitted only when the last command went out without error.
    if (error != QSerialPort::NoError)
        emit sendCommandError(error);
    else if (commandQueue.isEmpty())
        emit allSent();
}

void SerialPortHandler::changePortSettings(QString portName, SerialPortSettings settings)
{
    const QStringList available = DeviceDiscovery::systemSources().serialPorts();
    // Opening another port drops any half line left from the previous one.
    m_lines.clear();
    if (port.isOpen())
        port.close();
    // The port must be listed by discovery or be a character device path. Otherwise it stays
    // closed, and sendStep then discards its timer ticks.
    if (!available.contains(portName) && !DeviceDiscovery::isCharacterDevicePath(portName)) {
        emit sendCommandError(QSerialPort::DeviceNotFoundError);
        return;
    }
    port.setBaudRate(settings.baudRate);
    port.setParity(static_cast<QSerialPort::Parity>(settings.parity));
    port.setStopBits(static_cast<QSerialPort::StopBits>(settings.stopBits));
    port.setFlowControl(static_cast<QSerialPort::FlowControl>(settings.flowControl));
    port.setPortName(portName);
    m_reportingItself = true;
    port.clearError();
    // A handler that reads nothing opens the port write-only.
    port.open(readReplies ? QIODevice::ReadWrite : QIODevice::WriteOnly);
    const QSerialPort::SerialPortError error = port.error();
    m_reportingItself = false;
    if (error != QSerialPort::NoError)
        emit sendCommandError(error);
}

void SerialPortHandler::clearCommandList()
{
    commandQueue.clear();
}

void SerialPortHandler::closePort()
{
    commandQueue.clear();
    if (!port.isOpen())
        return;
    m_reportingItself = true;
    port.clearError();
    // Data still buffered in either direction is discarded before the close.
    port.clear(QSerialPort::AllDirections);
    port.close();
    m_reportingItself = false;
    if (port.error() != QSerialPort::NoError)
        qWarning("Error occurred during the closing of the serial port");
}

void SerialPortHandler::handleReadyRead()
{
    const QStringList lines = m_lines.append(port.readAll(), port.portName());
    for (const QString &line : lines)
        emit dataRead(line);
}

void SerialPortHandler::portError(QSerialPort::SerialPortError error)
{
    // Timeouts are not treated as port failures.
    if (m_reportingItself || error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    qInfo("error: %s on the serial port %s", serialPortErrorName(error),
          qUtf8Printable(port.portName()));
    // A port that fails by itself (a device unplugged) would fail again at every notification:
    // it is closed, and the queue waits for the next opening.
    if (port.isOpen()) {
        // The handler's own close is marked so that any error it raises is not reported a second
        // time.
        m_reportingItself = true;
        port.close();
        m_reportingItself = false;
    }
    emit sendCommandError(error);
}
