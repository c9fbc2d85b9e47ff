/*
 * Builds the two JSON POST requests of the community server's API and reads their replies without
 * logging any reply's values. Both requests go through jsonPost, which sets the endpoint, content
 * type, Authorization header and TLS configuration. loginReplyToken and bulkReplyResults first
 * pass the body through parseReplyObject, then check the one key each needs, and fill *reason on
 * every failure.
 */
#include "uploadrequests.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

QNetworkRequest jsonPost(const QUrl &apiBase, const char *endpoint, const QByteArray &authorization,
                         const QSslConfiguration &ssl)
{
    QNetworkRequest request(QUrl(apiBase.toString() + QLatin1String(endpoint)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), authorization);
    request.setSslConfiguration(ssl);
    return request;
}

} // namespace

QNetworkRequest loginRequest(const QUrl &apiBase, const QString &username, const QString &password,
                             const QSslConfiguration &ssl)
{
    // For user name "a" and password "b" the header is "Basic " followed by the Base64 of "a:b",
    // which gives "Basic YTpi".
    const QByteArray credentials = (username + QLatin1Char(':') + password).toLocal8Bit();
    return jsonPost(apiBase, "tokens", QByteArrayLiteral("Basic ") + credentials.toBase64(), ssl);
}

QNetworkRequest bulkRequest(const QUrl &apiBase, const QString &token, const QSslConfiguration &ssl)
{
    return jsonPost(apiBase, "packets/bulk", QByteArrayLiteral("Bearer ") + token.toLocal8Bit(),
                    ssl);
}

QString replyParsingError()
{
    return QStringLiteral("Parsing error during reply processing");
}

bool parseReplyObject(const QByteArray &body, QJsonObject *object, QString *reason)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // The reason says where the parser stopped and how long the body was, instead of quoting the
    // body.
    if (error.error != QJsonParseError::NoError) {
        *reason = QStringLiteral("the reply is not JSON (%1 at byte %2 of %3)")
                      .arg(error.errorString())
                      .arg(error.offset)
                      .arg(body.size());
        return false;
    }
    if (!document.isObject()) {
        qWarning("Can not be parsed to a QJsonObject");
        *reason = QStringLiteral("the reply is not a JSON object");
        return false;
    }
    *object = document.object();
    return true;
}

QString keyNames(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so {"token":...,"detail":...} is logged as "[detail,
    // token]".
    return QLatin1Char('[') + object.keys().join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString loginReplyToken(const QByteArray &body, QString *reason)
{
    QJsonObject object;
    if (!parseReplyObject(body, &object, reason))
        return {};
    const QJsonValue value = object.value(QLatin1String("token"));
    // A missing key and a key with the wrong value are reported apart: "token": null is present,
    // so it fails the second test instead.
    if (value.isUndefined()) {
        qWarning().noquote() << keyNames(object) + QStringLiteral(" doesn't contain the token");
        *reason = QStringLiteral("the reply holds no token");
        return {};
    }
    if (!value.isString() || value.toString().isEmpty()) {
        qWarning("The token of the login reply is not a non-empty text");
        *reason = QStringLiteral("the reply's token is not a non-empty text");
        return {};
    }
    return value.toString();
}

std::optional<BulkResults> bulkReplyResults(const QByteArray &body, int sentCount,
                                            QString *reason)
{
    QJsonObject object;
    if (!parseReplyObject(body, &object, reason))
        return std::nullopt;
    const QJsonValue value = object.value(QLatin1String("results"));
    if (!value.isArray()) {
        qWarning().noquote() << keyNames(object) + QStringLiteral(" doesn't contain the results");
        *reason = QStringLiteral("the reply holds no list of results");
        return std::nullopt;
    }
    // The results answer the packets sent, in order; more of them answer nothing in the queue.
    const QJsonArray results = value.toArray();
    // An empty list draws no warning here; no packet then leaves the queue, and readResults
    // reports that the server took none.
    if (results.size() > sentCount)
        qWarning() << "The bulk reply has" << results.size() << "results for" << sentCount
                   << "packets sent; the extra ones are ignored";
    else if (results.size() < sentCount && !results.isEmpty())
        qWarning() << "The bulk reply has" << results.size() << "results for" << sentCount
                   << "packets sent; the others stay queued";
    BulkResults outcomes;
    for (int i = 0; i < qMin(results.size(), sentCount); ++i) {
        const QJsonObject result = results.at(i).toObject();
        // Any "message" key marks a refusal, even one whose value converts to an empty text; an
        // object without that key means the packet was taken.
        if (result.contains(QLatin1String("message")))
            outcomes.append(result.value(QLatin1String("message")).toVariant().toString());
        else
            outcomes.append(std::nullopt);
    }
    return outcomes;
}
