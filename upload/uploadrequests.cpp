#include "uploadrequests.h"

#include <QDebug>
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
    return QLatin1Char('[') + object.keys().join(QStringLiteral(", ")) + QLatin1Char(']');
}
