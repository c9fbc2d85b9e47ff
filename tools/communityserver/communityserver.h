#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

class QSslSocket;

// A stand-in for the community server, for tests and benchmarks: HTTPS on loopback answering the
// two requests of its REST API, "POST /api/tokens" (Basic authorisation against its accounts,
// answered with a new token) and "POST /api/packets/bulk" (a known bearer token, one result per
// packet: accepted, or refused with a message). It records every request it receives and every
// packet it accepts.
//
// On demand it misbehaves the ways a real server can: 401, 500, a body that is not JSON, JSON that
// is not an object or lacks the expected key, a wrongly typed or empty value, more results than
// packets, a closed connection, a reply too long, no reply at all, and any answer late.
class CommunityServer : public QTcpServer
{
    Q_OBJECT
public:
    enum class Endpoint { Tokens, Bulk };
    enum class Answer {
        Normal,
        Unauthorized,    // 401
        ServerError,     // 500
        MalformedJson,   // 200 with a body that is not JSON
        NotAnObject,     // 200 with a JSON array
        WithoutKey,      // 200 with an object lacking "token" or "results"
        WrongType,       // "token" a number, "results" an object
        EmptyValue,      // "token" an empty text, "results" an empty array
        ExtraResults,    // the normal results followed by three more
        CloseConnection, // the connection closed without an answer
        Oversize,        // 200 with a body of 2 MiB
        NoReply,         // the request is never answered
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // as received, in order
        QByteArray body;
        QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
        Endpoint endpoint() const;
    };

    CommunityServer(const QSslCertificate &certificate, const QSslKey &key,
                    QObject *parent = nullptr);

    // Listens on 127.0.0.1 on a free port; false when it cannot.
    bool listenOnLoopback();
    QUrl apiBase() const; // https://127.0.0.1:PORT/api/

    void addAccount(const QString &username, const QString &password);
    // Every token issued so far stops being accepted.
    void forgetTokens();
    // The packet (upper-case hexadecimal) is refused with message whenever it is sent.
    void refusePacket(const QByteArray &packet, const QString &message);

    // How endpoint answers from now on, each answer delayMs late.
    void setAnswer(Endpoint endpoint, Answer answer, int delayMs = 0);
    // How endpoint answers its next request, before the lasting answer applies again. Queued
    // answers are used in the order given.
    void queueAnswer(Endpoint endpoint, Answer answer, int delayMs = 0);

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requests(Endpoint endpoint) const;
    // The packet objects of accepted packets ("packet", "satellite"), in the order accepted; a
    // packet sent twice is here twice.
    const QList<QJsonObject> &acceptedPackets() const { return m_accepted; }
    const QStringList &issuedTokens() const { return m_issuedTokens; }
    int connectionCount() const { return m_connections; }
    int failedHandshakes() const { return m_failedHandshakes; }

signals:
    void requestReceived(int index);
    void handshakeFailed();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Plan
    {
        Answer answer;
        int delayMs;
    };
    struct Reply
    {
        int status;
        QByteArray body;
    };

    void readRequests(QSslSocket *socket);
    void handle(QSslSocket *socket, const Request &request);
    Plan nextPlan(Endpoint endpoint);
    Reply answer(const Request &request, Answer answer);
    Reply issueToken(const Request &request);
    Reply acceptPackets(const Request &request, Answer answer);
    static void send(QSslSocket *socket, const Reply &reply);

    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, QString> m_accounts;
    QStringList m_issuedTokens;
    QSet<QString> m_validTokens;
    QHash<QByteArray, QString> m_refused;
    QMap<Endpoint, Plan> m_lasting;
    QMap<Endpoint, QList<Plan>> m_queued;
    QList<Request> m_requests;
    QList<QJsonObject> m_accepted;
    QHash<QSslSocket *, QByteArray> m_buffers;
    int m_connections = 0;
    int m_failedHandshakes = 0;
};

Q_DECLARE_METATYPE(CommunityServer::Answer)
Q_DECLARE_METATYPE(CommunityServer::Endpoint)
