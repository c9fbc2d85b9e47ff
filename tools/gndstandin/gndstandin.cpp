/*
 * Listens for TCP clients, keeps one at a time, and plays a list of lines to it. Each hex packet
 * line is held back until the client's latest "i" line announces the same byte count, or until the
 * wait timer runs out. readClient records what the client sends and releases a held packet when
 * the lengths match. playNext sends lines up to the next one that must be held, and the timer's
 * handler sends a held line regardless. A disconnect stops the timer and drops the rest of the
 * playlist.
 */
#include "gndstandin.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

GndStandIn::GndStandIn(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &GndStandIn::takeClient);
    m_waitTimer.setSingleShot(true);
    // This runs only while a line is held: the line is reported, sent anyway, and playing resumes.
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        emit waitedInVain(m_playlist.first());
        m_client->write(m_playlist.takeFirst().toLatin1() + '\n');
        playNext();
    });
}

GndStandIn::~GndStandIn()
{
    // The client socket belongs to the server object, which outlives this destructor body;
    // detaching keeps the client's disconnected handler from running on a half-destroyed object.
    if (m_client)
        m_client->disconnect(this);
}

bool GndStandIn::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

quint16 GndStandIn::port() const
{
    return m_server->serverPort();
}

QString GndStandIn::errorString() const
{
    return m_server->errorString();
}

void GndStandIn::takeClient()
{
    // Drains every pending connection, aborting those that arrive while a client is held. Only the
    // partial line is reset: received bytes, client lines and the announced length carry over to
    // the next client.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_client) {
            socket->abort(); // one client at a time
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        m_pendingLine.clear();
        connect(socket, &QTcpSocket::readyRead, this, &GndStandIn::readClient);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_waitTimer.stop();
            m_playlist.clear();
            socket->deleteLater();
            emit clientDisconnected();
        });
        emit clientConnected();
    }
}

void GndStandIn::readClient()
{
    const QByteArray bytes = m_client->readAll();
    m_received += bytes;
    m_pendingLine += bytes;
    static const QRegularExpression lengthLine(QStringLiteral("^i(\\d+)$"));
    for (int end = m_pendingLine.indexOf('\n'); end >= 0; end = m_pendingLine.indexOf('\n')) {
        const QString line = QString::fromLatin1(m_pendingLine.left(end));
        m_pendingLine.remove(0, end + 1);
        m_clientLines << line;
        const QRegularExpressionMatch length = lengthLine.match(line);
        // Only whole lines of "i" followed by digits count; for example, "i64" sets the length to
        // 64.
        if (length.hasMatch())
            m_announcedLength = length.captured(1).toInt();
        emit clientLine(line);
    }
    // This is checked after all new lines are read, so an announcement and the packet it frees can
    // arrive in one read.
    if (!m_playlist.isEmpty() && m_waitTimer.isActive() &&
        packetBytes(m_playlist.first()) == m_announcedLength) {
        m_waitTimer.stop();
        m_client->write(m_playlist.takeFirst().toLatin1() + '\n');
        playNext();
    }
}

void GndStandIn::send(const QByteArray &bytes)
{
    if (m_client)
        m_client->write(bytes);
}

qint64 GndStandIn::bytesToWrite() const
{
    return m_client ? m_client->bytesToWrite() : 0;
}

void GndStandIn::play(const QStringList &lines, int waitMs)
{
    m_playlist = lines;
    m_waitTimer.setInterval(waitMs);
    playNext();
}

void GndStandIn::playNext()
{
    while (!m_playlist.isEmpty() && m_client) {
        const int bytes = packetBytes(m_playlist.first());
        // Non-packet lines (-1) go at once. The loop stops at the first packet whose length
        // differs, leaving it at the head of the playlist while the timer runs.
        if (bytes >= 0 && bytes != m_announcedLength) {
            m_waitTimer.start();
            return;
        }
        m_client->write(m_playlist.takeFirst().toLatin1() + '\n');
    }
    emit played();
}

int GndStandIn::packetBytes(const QString &line) const
{
    static const QRegularExpression packet(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    const QString first = line.section(QLatin1Char(' '), 0, 0);
    // Only the first space-separated field counts, and it must be an even number of hex digits:
    // "C0FFEE RSSI -90" gives 3, while "ABC" or an empty line gives -1.
    return packet.match(first).hasMatch() ? first.size() / 2 : -1;
}

void GndStandIn::closeClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void GndStandIn::close()
{
    m_server->close();
    closeClient();
}
