#pragma once

#include "retrytimer.h"
#include "satellitechanger.h"
#include "serverlinebuffer.h"
#include "transmissionmode.h"
#include "uplinkcommandqueue.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>

class QTcpSocket;

// The link to a ground-station server, a program that owns a transceiver and is reached over TCP.
// The server relays the packets its receiver decodes as lines of hexadecimal text, which go on to
// the decoder as received packets (source "GNDConnection"); the link tells the server each data
// rate and packet length the decoder expects next. A relayed packet whose size disagrees with
// that length makes the link fall back to sync frames (1250 bit/s, 70 bytes).
//
// The link also takes uplink commands from the user interface. The uplink of this build is
// switched off: a command is checked and described, then refused with a warning, and nothing is
// ever sent.
//
// Every failure (refused, unknown host, no answer within connectTimeoutMs, lost) is kept in words
// as lastError. A lost or failed connection stays down unless reconnectAutomatically is on; then
// it is tried again after firstReconnectDelayMs, each further wait twice the last up to
// reconnectDelayLimitMs, until it succeeds or the user disconnects. The log says when the state
// changes (connected, lost, reconnecting, a new kind of failure), not at every attempt.
class GNDConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QStringList commands READ commands NOTIFY commandListChanged)
    Q_PROPERTY(bool reconnectAutomatically READ reconnectAutomatically WRITE
                   setReconnectAutomatically NOTIFY reconnectAutomaticallyChanged)
    // The server last asked for with connectToServer.
    Q_PROPERTY(QString serverAddress READ serverAddress NOTIFY serverChanged)
    Q_PROPERTY(int serverPort READ serverPort NOTIFY serverChanged)
    // An attempt to connect is under way (the user's or an automatic one).
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectedChanged)
    // The last failure in words, and when it came (UTC); empty and invalid before the first.
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime lastErrorTime READ lastErrorTime NOTIFY lastErrorChanged)
    // Waiting for the next automatic attempt, which starts then (UTC; invalid while none waits).
    Q_PROPERTY(bool isWaitingToReconnect READ isWaitingToReconnect NOTIFY reconnectScheduleChanged)
    Q_PROPERTY(
        QDateTime nextReconnectAttempt READ nextReconnectAttempt NOTIFY reconnectScheduleChanged)

public:
    static constexpr int firstReconnectDelayMs = 5000;
    static constexpr int reconnectDelayLimitMs = 60000;
    static constexpr int defaultConnectTimeoutMs = 15000;

    explicit GNDConnection(QObject *parent = nullptr);
    ~GNDConnection() override;

    bool isConnected() const;
    // The queue's lines, numbered from 1: "1. Ping (x1) @ASAP".
    QStringList commands() const;
    bool reconnectAutomatically() const { return m_reconnectAutomatically; }
    void setReconnectAutomatically(bool on);
    QString serverAddress() const { return m_serverAddress; }
    int serverPort() const { return m_serverPort; }
    QAbstractSocket::SocketState socketState() const;
    // The socket's description of its last error.
    QString errorString() const;
    bool isConnecting() const;
    QString lastError() const { return m_lastError; }
    QDateTime lastErrorTime() const { return m_lastErrorTime; }
    bool isWaitingToReconnect() const { return m_reconnectWait.isWaiting(); }
    QDateTime nextReconnectAttempt() const { return m_reconnectWait.dueAt(); }
    // The length of the running wait for the next attempt; 0 while none waits.
    int reconnectDelayMs() const
    {
        return isWaitingToReconnect() ? m_reconnectWait.currentWaitMs() : 0;
    }
    // For tests and the headless tool: other waits than the defaults above.
    void setReconnectDelays(int firstMs, int limitMs);
    void setConnectTimeoutMs(int timeoutMs);

    Q_INVOKABLE void connectToServer(const QString &ipAddress, ushort port);
    Q_INVOKABLE void disconnectFromServer();
    // sendTimestamp: Unix seconds, 0 for as soon as possible. command: an uplink record of the
    // packet library or a text (see checkUplinkCommand).
    Q_INVOKABLE void queueUplink(uint repeat, qulonglong sendTimestamp, const QVariant &command);
    Q_INVOKABLE void clearCommandQueue();

public slots:
    void connectedToServer();
    void disconnectedFromServer();
    void bytesWritten(qint64 bytes);
    void readyRead();
    void error(QAbstractSocket::SocketError socketError);
    void startSendingCommands(unsigned long startDelayMs, uint timeBetweenMs,
                              unsigned long stopAfterMilliseconds);
    void newCommandIdSlot(uint16_t newId);
    void setDatarate(uint datarateBPS);
    void setPacketLength(uint lengthBytes);
    void changeSatellite(SatelliteChanger::Satellites satellite);

signals:
    void isConnectedChanged();
    void decodablePacket(const QDateTime &timestamp, const QString &source,
                         const QString &packetUpperHexString, int rssi);
    void commandListChanged();
    void newDatarate(uint datarateBPS);
    void newPacketLength(uint packetLength);
    // Would report each command sent; the uplink is off, so it never comes.
    void newCommandSent(uint16_t uplinkId, const QString &commandString,
                        const QString &ackTimestampString);
    // A command passed its checks and was refused because the uplink is off: what would have
    // gone up.
    void uplinkCommandRefused(const QString &description, const QByteArray &payload);
    void reconnectAutomaticallyChanged();
    void serverChanged();
    void lastErrorChanged();
    void reconnectScheduleChanged();

private:
    void handleLine(const QString &line);
    void fallBackToSyncFrames();
    void socketStateChanged(QAbstractSocket::SocketState state);
    void scheduleReconnect();
    void reconnect();
    void connectTimedOut();
    // Keeps the failure, and logs it unless it repeats the one logged last.
    void noteFailure(const QString &logged, const QString &reason);

    QTcpSocket *socket; // a child
    UplinkCommandQueue commandQueue;
    // What the decoder expects next; until it says, the sync frames' rate and length.
    uint datarate = TransmissionMode::syncFrameRateBps;
    uint packetLength = TransmissionMode::syncFrameLength;
    ServerLineBuffer receiveBuffer;

    QString m_serverAddress;
    int m_serverPort = 0;
    bool m_reconnectAutomatically = false;
    bool m_userWantsConnection = false; // between connectToServer and disconnectFromServer
    QString m_lastError;
    QDateTime m_lastErrorTime;
    QString m_loggedFailure; // since the last connection made or asked for
    RetryTimer m_reconnectWait{firstReconnectDelayMs, reconnectDelayLimitMs, this};
    QTimer m_connectTimer;
};
