#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>

// The community server's REST API: two POST requests with a JSON content type, below apiBase
// (its text ends in "/api/"), and the JSON objects they answer with.

// "tokens", authorised by "Basic " and the Base64 of "username:password" in the local 8-bit
// encoding; posted with an empty body.
QNetworkRequest loginRequest(const QUrl &apiBase, const QString &username, const QString &password,
                             const QSslConfiguration &ssl);

// "packets/bulk", authorised by "Bearer " and the token; the body is UploadQueue::toJson.
QNetworkRequest bulkRequest(const QUrl &apiBase, const QString &token,
                            const QSslConfiguration &ssl);

// The text every reply that cannot be read reports.
QString replyParsingError();

// The JSON object of a reply body; false otherwise, with the reason in words (and a warning for
// valid JSON that is not an object). The body itself is never logged.
bool parseReplyObject(const QByteArray &body, QJsonObject *object, QString *reason);

// The key names of object for the log, "[key, key]": a reply's values may hold secrets (a token)
// and are never logged.
QString keyNames(const QJsonObject &object);

// The token of a login reply: a non-empty text under "token". Empty, with the reason, otherwise.
QString loginReplyToken(const QByteArray &body, QString *reason);

// What a bulk reply says of each packet sent, in order: nothing for a packet taken, the server's
// message for one refused. At most sentCount results are read (extra ones are warned about and
// ignored). No list, with the reason, when the body is not an object with a "results" array.
using BulkResults = QList<std::optional<QString>>;
std::optional<BulkResults> bulkReplyResults(const QByteArray &body, int sentCount,
                                            QString *reason);
