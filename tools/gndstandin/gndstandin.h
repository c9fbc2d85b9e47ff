#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

// A stand-in for a ground-station server, for tests and by hand (tarngnd-gndstandin): it takes one
// client at a time, sends it lines as a server relays the packets its receiver decodes, and
// records the lines the client sends (its data rates and packet lengths).
//
// A real server receives only frames of the length the client announced, so play() sends a
// packet line only once the client has announced that packet's length, or after waiting waitMs.
class GndStandIn : public QObject
{
    Q_OBJECT
public:
    explicit GndStandIn(QObject *parent = nullptr);
    ~GndStandIn() override;

    // port 0: any free port. False when the address cannot be taken.
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                quint16 port = 0);
    quint16 port() const;
    QString errorString() const;

    bool hasClient() const { return !m_client.isNull(); }
    // Every byte the clients sent, and the lines among them (line feeds removed).
    QByteArray received() const { return m_received; }
    QStringList clientLines() const { return m_clientLines; }
    // The length of the client's last "iNNNN" line; -1 before one came.
    int announcedLength() const { return m_announcedLength; }

    // Sends bytes to the client as they are.
    void send(const QByteArray &bytes);
    // Bytes sent that have not yet gone out to the client's side.
    qint64 bytesToWrite() const;
    // Sends each line with a line feed; a line whose first field is a packet in hexadecimal waits
    // for its length (see above). played() follows the last.
    void play(const QStringList &lines, int waitMs);
    // Closes the connection once what was sent has gone out.
    void closeClient();
    // Stops taking clients (a later connection is refused) and closes the one there is.
    void close();

signals:
    void clientConnected();
    void clientLine(const QString &line);
    void clientDisconnected();
    // A line was sent before the client announced its length: the wait ran out.
    void waitedInVain(const QString &line);
    void played();

private:
    void takeClient();
    void readClient();
    void playNext();
    int packetBytes(const QString &line) const;

    QTcpServer *m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
    QByteArray m_pendingLine;
    QStringList m_clientLines;
    int m_announcedLength = -1;

    QStringList m_playlist;
    QTimer m_waitTimer;
};
