/*
 * Caps how much of a reply body is accepted, keeping its state as dynamic properties on the reply:
 * the limit in "bodyLimitBytes" and a flag in "bodyOverLimit". limitReplySize installs the check
 * on downloadProgress. replyOverSizeLimit and replyErrorText later read the flag to explain why
 * the reply was cancelled.
 */
#include "replysizelimit.h"

#include <QNetworkReply>

namespace {

constexpr const char *limitProperty = "bodyLimitBytes";
constexpr const char *overLimitProperty = "bodyOverLimit";

} // namespace

void limitReplySize(QNetworkReply *reply, qint64 limitBytes)
{
    reply->setProperty(limitProperty, limitBytes);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, limitBytes](qint64 received, qint64 total) {
                         // The check trips on either the announced total or the bytes received.
                         // Example: with a limit of 1048576, a total of 2000000 aborts at the
                         // first progress report, before the body arrives.
                         if (received <= limitBytes && total <= limitBytes)
                             return;
                         // The flag stops a second abort when progress is reported again after the
                         // first one.
                         if (reply->property(overLimitProperty).toBool())
                             return;
                         reply->setProperty(overLimitProperty, true);
                         reply->abort();
                     });
}

bool replyOverSizeLimit(const QNetworkReply *reply)
{
    return reply->property(overLimitProperty).toBool();
}

QString replyErrorText(const QNetworkReply *reply)
{
    if (replyOverSizeLimit(reply))
        return QStringLiteral("The server's reply is longer than %1 bytes")
            .arg(reply->property(limitProperty).toLongLong());
    return reply->errorString();
}
