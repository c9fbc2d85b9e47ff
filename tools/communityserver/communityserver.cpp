/*
 * Serves a fake HTTPS REST API on loopback and records every request it handles.
 * incomingConnection wraps each accepted socket in TLS. readRequests cuts the socket's byte stream
 * into HTTP requests and passes each complete one to handle. handle records the request and picks
 * a plan for its endpoint: a queued plan if there is one, otherwise the lasting one. answer then
 * builds the reply, either a real reply from issueToken or acceptPackets, or a deliberately broken
 * one. Accounts, valid tokens, refused packets and accepted packets are shared state across all
 * connections.
 */
#include "communityserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTimer>

namespace {

const QByteArray tokensPath = QByteArrayLiteral("/api/tokens");
const QByteArray bulkPath = QByteArrayLiteral("/api/packets/bulk");
// 2 << 20 is 2,097,152 characters of 'x', so the Oversize body is just over 2 MiB once wrapped as
// JSON.
constexpr int oversizeBytes = 2 << 20;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Status 404 and any status not listed here fall through to "Not Found".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 500:
        return "Internal Server Error";
    default:
        return "Not Found";
    }
}

// The value after "Basic " or "Bearer " in the Authorization header; empty for another scheme.
QByteArray credentialsOf(const QByteArray &authorization, const QByteArray &scheme)
{
    const QByteArray prefix = scheme + ' ';
    return authorization.startsWith(prefix) ? authorization.mid(prefix.size()) : QByteArray();
}

} // namespace

// The headers are scanned in order, so when a header is repeated the first one wins.
QByteArray CommunityServer::Request::header(const QByteArray &name) const
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

// Only the exact tokens path maps to Tokens; every other path counts as Bulk, so
// requests(Endpoint::Bulk) also lists requests to unknown paths.
CommunityServer::Endpoint CommunityServer::Request::endpoint() const
{
    return path == tokensPath ? Endpoint::Tokens : Endpoint::Bulk;
}

CommunityServer::CommunityServer(const QSslCertificate &certificate, const QSslKey &key,
                                 QObject *parent)
    : QTcpServer(parent), m_certificate(certificate), m_key(key)
{
    // Both endpoints start with a lasting normal answer and no delay, which nextPlan falls back on
    // whenever nothing is queued.
    m_lasting[Endpoint::Tokens] = {Answer::Normal, 0};
    m_lasting[Endpoint::Bulk] = {Answer::Normal, 0};
}

bool CommunityServer::listenOnLoopback()
{
    return listen(QHostAddress::LocalHost);
}

QUrl CommunityServer::apiBase() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/api/").arg(serverPort()));
}

void CommunityServer::addAccount(const QString &username, const QString &password)
{
    m_accounts.insert(username, password);
}

void CommunityServer::forgetTokens()
{
    m_validTokens.clear();
}

void CommunityServer::refusePacket(const QByteArray &packet, const QString &message)
{
    m_refused.insert(packet, message);
}

void CommunityServer::setAnswer(Endpoint endpoint, Answer answer, int delayMs)
{
    m_lasting[endpoint] = {answer, delayMs};
}

void CommunityServer::queueAnswer(Endpoint endpoint, Answer answer, int delayMs)
{
    m_queued[endpoint].append({answer, delayMs});
}

QList<CommunityServer::Request> CommunityServer::requests(Endpoint endpoint) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.endpoint() == endpoint)
            matching.append(request);
    }
    return matching;
}

// Each socket is a child of the server; a socket whose descriptor cannot be taken is dropped and
// not counted. A connection is counted once accepted, before its handshake.
void CommunityServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    ++m_connections;
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setProtocol(QSsl::TlsV1_2OrLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequests(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    // counted is per-connection lambda state, so a connection that raises several errors is
    // counted once; errors after encryption is up are not handshake failures.
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, socket, counted = false](QAbstractSocket::SocketError) mutable {
                if (counted || socket->isEncrypted())
                    return;
                counted = true;
                ++m_failedHandshakes;
                emit handshakeFailed();
            });
    // Encryption starts only after the signals are connected, so a handshake error cannot be
    // missed.
    socket->startServerEncryption();
}

void CommunityServer::readRequests(QSslSocket *socket)
{
    // The per-socket buffer keeps a partial request between readyRead calls; the loop handles each
    // complete request, so several requests arriving in one read are all answered.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Lines are split on line feeds and trimmed, which drops the carriage returns; header
        // lines without a colon, or starting with one, are ignored.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append(
                    {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        // A missing Content-Length reads as 0, an empty body. For example, with the header ending
        // at 100 and a length of 20, the request is handled once 124 bytes are buffered, and those
        // 124 bytes are then removed.
        const int length = request.header("Content-Length").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        handle(socket, request);
    }
}

void CommunityServer::handle(QSslSocket *socket, const Request &request)
{
    // Every request, including those answered 404, is recorded before it is answered; the signal
    // carries its index in requests().
    m_requests.append(request);
    emit requestReceived(m_requests.size() - 1);
    if (request.method != "POST" || (request.path != tokensPath && request.path != bulkPath)) {
        send(socket, {404, json({{QStringLiteral("message"), QStringLiteral("no such request")}})});
        return;
    }
    const Plan plan = nextPlan(request.endpoint());
    // NoReply leaves the connection open with nothing written.
    if (plan.answer == Answer::NoReply)
        return;
    // Packets are taken in as the request arrives, however late the answer.
    const Reply reply =
        plan.answer == Answer::CloseConnection ? Reply{0, {}} : answer(request, plan.answer);
    // Status 0 marks CloseConnection. The reply is captured by value, so a delayed answer sends
    // what was computed when the request arrived.
    const auto respond = [socket, reply] {
        if (reply.status == 0)
            socket->disconnectFromHost();
        else
            send(socket, reply);
    };
    // The socket is the timer's context object, so a delayed answer is dropped if the socket is
    // deleted first.
    if (plan.delayMs > 0)
        QTimer::singleShot(plan.delayMs, socket, respond);
    else
        respond();
}

CommunityServer::Plan CommunityServer::nextPlan(Endpoint endpoint)
{
    // Queued plans come first, oldest first; operator[] creates an empty list for an endpoint that
    // was never queued.
    QList<Plan> &queued = m_queued[endpoint];
    return queued.isEmpty() ? m_lasting.value(endpoint) : queued.takeFirst();
}

CommunityServer::Reply CommunityServer::answer(const Request &request, Answer answer)
{
    const bool tokens = request.endpoint() == Endpoint::Tokens;
    const QString key = tokens ? QStringLiteral("token") : QStringLiteral("results");
    // Each malformed answer uses the key of the endpoint asked. For example, MalformedJson on
    // tokens gives {"token": [{, cut off.
    switch (answer) {
    case Answer::Normal:
    case Answer::ExtraResults:
        return tokens ? issueToken(request) : acceptPackets(request, answer);
    case Answer::Unauthorized:
        return {401, json({{QStringLiteral("message"), QStringLiteral("Unauthorized")}})};
    case Answer::ServerError:
        return {500, json({{QStringLiteral("message"), QStringLiteral("Internal error")}})};
    case Answer::MalformedJson:
        return {200, QByteArrayLiteral("{\"") + key.toLatin1() + "\": [{"};
    case Answer::NotAnObject:
        return {200, QByteArrayLiteral("[1,2,3]")};
    case Answer::WithoutKey:
        return {200, json({{QStringLiteral("status"), QStringLiteral("ok")}})};
    case Answer::WrongType:
        return {200, json({{key, tokens ? QJsonValue(12345) : QJsonValue(QJsonObject())}})};
    case Answer::EmptyValue:
        return {200, json({{key, tokens ? QJsonValue(QString()) : QJsonValue(QJsonArray())}})};
    case Answer::Oversize:
        return {200, json({{QStringLiteral("padding"), QString(oversizeBytes, QLatin1Char('x'))}})};
    // handle deals with these two answers before calling here, so the 400 below serves only as a
    // fallback.
    case Answer::CloseConnection:
    case Answer::NoReply:
        break;
    }
    return {400, {}};
}

CommunityServer::Reply CommunityServer::issueToken(const Request &request)
{
    // Basic credentials are base64 of "user:password"; splitting at the first colon lets a
    // password contain colons.
    const QString credentials = QString::fromLocal8Bit(
        QByteArray::fromBase64(credentialsOf(request.header("Authorization"), "Basic")));
    const int colon = credentials.indexOf(QLatin1Char(':'));
    const QString username = credentials.left(colon);
    if (colon < 0 || !m_accounts.contains(username) ||
        m_accounts.value(username) != credentials.mid(colon + 1))
        return {401, json({{QStringLiteral("message"), QStringLiteral("Invalid credentials")}})};
    // The random hex part varies from token to token; the suffix is the number of tokens issued
    // before, which keeps tokens distinct. The first token ends in "-0".
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16) +
                          QLatin1Char('-') + QString::number(m_issuedTokens.size());
    m_issuedTokens.append(token);
    m_validTokens.insert(token);
    return {200, json({{QStringLiteral("token"), token}})};
}

CommunityServer::Reply CommunityServer::acceptPackets(const Request &request, Answer answer)
{
    const QString token =
        QString::fromLatin1(credentialsOf(request.header("Authorization"), "Bearer"));
    // A token stays valid until forgetTokens(); a missing or non-Bearer header gives an empty
    // token.
    if (!m_validTokens.contains(token))
        return {401, json({{QStringLiteral("message"), QStringLiteral("Invalid token")}})};
    // A body that is not a JSON object, or whose "packets" value is not an array, gets a 400.
    const QJsonValue packets = QJsonDocument::fromJson(request.body).object().value("packets");
    if (!packets.isArray())
        return {400, json({{QStringLiteral("message"), QStringLiteral("No packets")}})};
    QJsonArray results;
    for (const QJsonValue &value : packets.toArray()) {
        const QJsonObject packet = value.toObject();
        // A non-object entry reads as an empty object, so its text is empty. Refusal matches the
        // exact bytes, so letter case matters.
        const QByteArray text = packet.value("packet").toString().toLatin1();
        if (m_refused.contains(text)) {
            results.append(QJsonObject{{QStringLiteral("message"), m_refused.value(text)}});
        } else {
            m_accepted.append(packet);
            // ids are 1-based positions in m_accepted across all requests: the first packet ever
            // accepted gets id 1, and a refused packet takes no id.
            results.append(QJsonObject{{QStringLiteral("id"), m_accepted.size()}});
        }
    }
    if (answer == Answer::ExtraResults) {
        for (int i = 0; i < 3; ++i)
            results.append(QJsonObject());
    }
    return {200, json({{QStringLiteral("results"), results}})};
}

// No Connection header is sent, and the socket is left open for further requests.
void CommunityServer::send(QSslSocket *socket, const Reply &reply)
{
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                  reasonPhrase(reply.status) +
                  "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body);
}
