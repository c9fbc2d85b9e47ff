/*
 * Drives one TCP socket to a ground-station server and turns what it reads into packets for the
 * decoder. Each socket state change stops or starts the connect timeout. Reaching the unconnected
 * state queues scheduleReconnect, which starts the RetryTimer only while the user still wants the
 * connection and automatic reconnecting is on; the timer's due signal then calls reconnect. Bytes
 * read are cut into lines by ServerLineBuffer and parsed by ServerProtocol, and handleLine checks
 * each packet's hex length against the expected packet length. The data rate and packet length are
 * kept while disconnected and sent again on each new connection.
 */
#include "gndconnection.h"

#include "serverprotocol.h"
#include "uplinkcommandcheck.h"

#include <QDebug>
#include <QTcpSocket>

namespace {

// The source named in every decodablePacket emitted here.
const QString relaySource = QStringLiteral("GNDConnection");

} // namespace

// The socket is a QObject child, so Qt deletes it with this object; the connect timer is
// single-shot, so one attempt gets one timeout.
GNDConnection::GNDConnection(QObject *parent) : QObject(parent), socket(new QTcpSocket(this))
{
    connect(socket, &QTcpSocket::connected, this, &GNDConnection::connectedToServer);
    connect(socket, &QTcpSocket::disconnected, this, &GNDConnection::disconnectedFromServer);
    connect(socket, &QTcpSocket::bytesWritten, this, &GNDConnection::bytesWritten);
    connect(socket, &QTcpSocket::readyRead, this, &GNDConnection::readyRead);
    connect(socket, &QTcpSocket::errorOccurred, this, &GNDConnection::error);
    connect(socket, &QTcpSocket::stateChanged, this, &GNDConnection::socketStateChanged);

    connect(&m_reconnectWait, &RetryTimer::due, this, &GNDConnection::reconnect);
    connect(&m_reconnectWait, &RetryTimer::waitingChanged, this,
            &GNDConnection::reconnectScheduleChanged);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(defaultConnectTimeoutMs);
    connect(&m_connectTimer, &QTimer::timeout, this, &GNDConnection::connectTimedOut);
}

GNDConnection::~GNDConnection()
{
    // Nothing of this object may run while it goes.
    socket->disconnect(this);
    // Without the disconnect above, close() would emit disconnected and stateChanged into
    // disconnectedFromServer and socketStateChanged of this object.
    socket->close();
}

bool GNDConnection::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

bool GNDConnection::isConnecting() const
{
    return socket->state() == QAbstractSocket::HostLookupState ||
           socket->state() == QAbstractSocket::ConnectingState;
}

QStringList GNDConnection::commands() const
{
    QStringList numbered;
    const QStringList &lines = commandQueue.displayLines();
    for (int i = 0; i < lines.size(); ++i)
        numbered << QStringLiteral("%1. ").arg(i + 1) + lines.at(i);
    return numbered;
}

void GNDConnection::setReconnectAutomatically(bool on)
{
    if (on == m_reconnectAutomatically)
        return;
    m_reconnectAutomatically = on;
    // Turning it off cancels a pending retry; turning it on while a wanted connection is down
    // starts the wait at once, since no new state change would trigger it.
    if (!on)
        m_reconnectWait.reset();
    else if (m_userWantsConnection && socket->state() == QAbstractSocket::UnconnectedState)
        scheduleReconnect(); // the connection asked for failed before
    emit reconnectAutomaticallyChanged();
}

void GNDConnection::setReconnectDelays(int firstMs, int limitMs)
{
    m_reconnectWait.setWaits(firstMs, limitMs);
}

void GNDConnection::setConnectTimeoutMs(int timeoutMs)
{
    m_connectTimer.setInterval(timeoutMs);
}

QAbstractSocket::SocketState GNDConnection::socketState() const
{
    return socket->state();
}

QString GNDConnection::errorString() const
{
    return socket->errorString();
}

void GNDConnection::connectToServer(const QString &ipAddress, ushort port)
{
    qInfo("Connecting to the server");
    // A connection replaced here is not a lost one.
    m_userWantsConnection = false;
    m_reconnectWait.reset();
    // connectToHost needs an unconnected socket, and abort drops the old connection at once
    // without flushing pending writes.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    m_userWantsConnection = true;
    // Lets the first failure of this new attempt be logged even if it has the same text as the one
    // logged before.
    m_loggedFailure.clear();
    // Connecting again to the same address and port emits no serverChanged.
    if (ipAddress != m_serverAddress || port != m_serverPort) {
        m_serverAddress = ipAddress;
        m_serverPort = port;
        emit serverChanged();
    }
    socket->connectToHost(ipAddress, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void GNDConnection::disconnectFromServer()
{
    // Cleared first, so the unconnected state this leads to does not schedule a reconnect.
    m_userWantsConnection = false;
    if (m_reconnectWait.isWaiting())
        qInfo("Stopped reconnecting to the server");
    m_reconnectWait.reset();
    // A lookup or connect in progress has nothing to close gracefully, so abort ends it; otherwise
    // disconnectFromHost lets pending writes go out before closing.
    if (isConnecting()) {
        qInfo("Cancelled the connection to the server");
        socket->abort();
        return;
    }
    socket->disconnectFromHost();
}

void GNDConnection::connectedToServer()
{
    qInfo("Successfully connected to the server");
    m_reconnectWait.reset();
    m_loggedFailure.clear();
    // A fragment left from the last connection would spoil the first line of this one.
    receiveBuffer.clear();
    // A rate and length set while disconnected were only stored; now that isConnected holds, these
    // calls send them.
    setDatarate(datarate);
    setPacketLength(packetLength);
}

void GNDConnection::disconnectedFromServer()
{
    qInfo("Disconnected from the server");
}

void GNDConnection::bytesWritten(qint64 bytes)
{
    qInfo("%lld bytes written", static_cast<long long>(bytes));
}

void GNDConnection::error(QAbstractSocket::SocketError socketError)
{
    // The socket's text leaves out which host it did not find.
    const QString reason = socketError == QAbstractSocket::HostNotFoundError
                               ? QStringLiteral("Host %1 not found").arg(m_serverAddress)
                               : socket->errorString();
    // QDebug writes into the string with nospace, giving the enum name of socketError and the
    // reason in parentheses; lastError keeps only the reason.
    QString logged;
    QDebug(&logged).nospace() << "Connection error: " << socketError << " ("
                              << qUtf8Printable(reason) << ")";
    noteFailure(logged, reason);
}

void GNDConnection::connectTimedOut()
{
    // The interval is shown in seconds: the default 15000 ms reads "within 15 s".
    const QString reason = QStringLiteral("No answer from the server within %1 s")
                               .arg(m_connectTimer.interval() / 1000.0);
    noteFailure(QStringLiteral("Connection error: ") + reason, reason);
    // After noteFailure, so the unconnected state that abort brings is what schedules the next
    // attempt.
    socket->abort();
}

void GNDConnection::noteFailure(const QString &logged, const QString &reason)
{
    // lastError and its time change on every failure, so each failed retry shows; only the log
    // skips repeats, e.g. ten refusals in a row log one warning until a connection or
    // connectToServer clears m_loggedFailure.
    m_lastError = reason;
    m_lastErrorTime = QDateTime::currentDateTimeUtc();
    emit lastErrorChanged();
    if (reason == m_loggedFailure)
        return;
    m_loggedFailure = reason;
    qWarning().noquote() << logged;
}

void GNDConnection::socketStateChanged(QAbstractSocket::SocketState state)
{
    // Emitted on every change because isConnected and isConnecting share this notify signal.
    emit isConnectedChanged();
    const bool attempting =
        state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
    // One timeout spans host lookup and connecting together: going from lookup to connecting keeps
    // the running timer instead of restarting it.
    if (!attempting)
        m_connectTimer.stop();
    else if (!m_connectTimer.isActive())
        m_connectTimer.start();
    // After the socket's own report of the end (disconnected), which the log then shows first.
    if (state == QAbstractSocket::UnconnectedState)
        QMetaObject::invokeMethod(this, &GNDConnection::scheduleReconnect, Qt::QueuedConnection);
}

void GNDConnection::scheduleReconnect()
{
    // Already waiting returns early, so repeated unconnected reports during one outage do not
    // restart the wait.
    if (!m_reconnectAutomatically || !m_userWantsConnection ||
        socket->state() != QAbstractSocket::UnconnectedState || m_reconnectWait.isWaiting())
        return;
    // A current wait of 0 is taken as no failure since the last reset; only then is the schedule
    // logged, using the wait that startAfterFailure has just set.
    const bool firstOfOutage = m_reconnectWait.currentWaitMs() == 0;
    m_reconnectWait.startAfterFailure();
    if (firstOfOutage)
        qInfo("Reconnecting to the server %s:%d automatically until it answers: first in %g s, "
              "then at most every %g s",
              qUtf8Printable(m_serverAddress), m_serverPort,
              m_reconnectWait.currentWaitMs() / 1000.0, m_reconnectWait.waitLimitMs() / 1000.0);
}

void GNDConnection::reconnect()
{
    // connectToHost needs an unconnected socket; if an attempt began while the wait ran, this one
    // is skipped.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        return;
    socket->connectToHost(m_serverAddress, static_cast<quint16>(m_serverPort), QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
}

void GNDConnection::setDatarate(uint datarateBPS)
{
    // Stored and announced even while disconnected, so connectedToServer can send it later.
    datarate = datarateBPS;
    emit newDatarate(datarateBPS);
    if (!isConnected())
        return;
    const QByteArray line = ServerProtocol::dataRateLine(datarateBPS);
    // A rate outside the server's eight codes, e.g. 9600, is stored and announced but never sent.
    if (line.isEmpty()) {
        qWarning("Invalid TXDR in SETCOM/FileDownloadRequest - did not send new TXDR to ground "
                 "station!");
        return;
    }
    socket->write(line);
    qInfo("Sent new datarate: %u", datarateBPS);
}

void GNDConnection::setPacketLength(uint lengthBytes)
{
    packetLength = lengthBytes;
    emit newPacketLength(lengthBytes);
    if (!isConnected())
        return;
    socket->write(ServerProtocol::packetLengthLine(lengthBytes));
    qInfo("Sent new packet length to GND: %u", lengthBytes);
}

void GNDConnection::readyRead()
{
    // readAll takes everything buffered; only completed lines come back, so a packet split across
    // two reads is handled on the second.
    const QStringList lines = receiveBuffer.append(socket->readAll());
    for (const QString &line : lines) {
        if (!line.isEmpty() && !ServerProtocol::isNotice(line))
            handleLine(line);
    }
    if (!receiveBuffer.pending().isEmpty())
        qInfo("could not yet process %d bytes", static_cast<int>(receiveBuffer.pending().size()));
}

void GNDConnection::handleLine(const QString &line)
{
    const QDateTime timestamp = QDateTime::currentDateTimeUtc();
    const ServerProtocol::RelayedPacket relayed = ServerProtocol::parseRelayedLine(line);
    const int length = relayed.packetHex.size();
    // Two hex characters per byte: a packet length of 70 expects 140 characters.
    const int expected = 2 * static_cast<int>(packetLength);
    // Length 0 means no hex came before the first space of the line.
    if (length == 0)
        return;
    // With 70 expected: 141 characters is odd and 142 too long, and both switch to sync frames;
    // 140 is emitted; 100 is dropped silently.
    if (length % 2 != 0) {
        qWarning("Invalid message length, should be an even number, but is: %d", length);
        fallBackToSyncFrames();
    } else if (length == expected) {
        emit decodablePacket(timestamp, relaySource, relayed.packetHex, relayed.rssi);
    } else if (length > expected) {
        qWarning("Wrong message length (%d) for packet: %s expected: %d", length,
                 qUtf8Printable(relayed.packetHex), expected);
        fallBackToSyncFrames();
    }
    // A shorter line is a fragment the server's receiver picked up: dropped.
}

void GNDConnection::fallBackToSyncFrames()
{
    // Each setter emits its signal and, while connected, sends its own line: the rate line first,
    // then the length line.
    setDatarate(TransmissionMode::syncFrameRateBps);
    setPacketLength(TransmissionMode::syncFrameLength);
}

void GNDConnection::queueUplink(uint, qulonglong, const QVariant &command)
{
    // repeat and sendTimestamp are not used; the command is only checked, and nothing is added to
    // commandQueue.
    const CheckedUplinkCommand checked = checkUplinkCommand(command);
    if (!checked.accepted()) {
        qWarning("%s", qUtf8Printable(checked.refusal));
        return;
    }
    // An accepted command reports its description and payload here before the warning.
    emit uplinkCommandRefused(checked.description, checked.payload);
    qWarning("You can not send commands without having UPLINK_ENABLED");
}

void GNDConnection::clearCommandQueue()
{
    // The queue's serial stays, so numbering goes on after a clear.
    commandQueue.clear();
    emit commandListChanged();
}

void GNDConnection::startSendingCommands(unsigned long, uint, unsigned long)
{
    // The uplink is off: no sending window opens.
}

void GNDConnection::newCommandIdSlot(uint16_t newId)
{
    // The next command taken would go up under newId + 1, e.g. 41 then 42.
    commandQueue.setSerial(newId);
}

void GNDConnection::changeSatellite(SatelliteChanger::Satellites)
{
    // With a new satellite, numbering starts again: the next serial taken is 1.
    commandQueue.setSerial(0);
}
