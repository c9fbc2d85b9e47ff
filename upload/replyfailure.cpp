/*
 * Turns a failed QNetworkReply into a lower-case sentence about the community server. Its only
 * state is a set of dynamic properties kept on the reply itself. watchReplyFailure collects TLS
 * problems in "tlsErrors", and abortReply records a cause and its words before aborting.
 * replyFailureReason prefers the recorded abort over anything the network layer reports, and for
 * cancelled replies it consults the size-limit mark from replysizelimit.
 */
#include "replyfailure.h"

#include "replysizelimit.h"

#include <QNetworkReply>
#include <QSslError>
#include <QStringList>

namespace {

// These are property names on the reply object, so the data travels with each reply and no
// separate table keyed by reply is needed.
constexpr const char *tlsErrorsProperty = "tlsErrors";
constexpr const char *abortCauseProperty = "abortCause";
constexpr const char *abortReasonProperty = "abortReason";

QString lowerFirst(QString text)
{
    // The guard keeps an empty text empty rather than indexing position 0.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

QString tlsFailure(const QNetworkReply *reply)
{
    // When no sslErrors were recorded, the reply's own error string stands in for the list.
    const QStringList problems = reply->property(tlsErrorsProperty).toStringList();
    return QStringLiteral("the secure connection (TLS) to the community server failed: %1")
        .arg(problems.isEmpty() ? reply->errorString() : problems.join(QStringLiteral("; ")));
}

} // namespace

void watchReplyFailure(QNetworkReply *reply)
{
    // The reply is also the context object, so the connection ends together with the reply.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply](const QList<QSslError> &errors) {
                         // Problems are appended rather than replaced, because sslErrors can be
                         // emitted more than once for one reply.
                         QStringList problems = reply->property(tlsErrorsProperty).toStringList();
                         for (const QSslError &error : errors)
                             problems << error.errorString();
                         reply->setProperty(tlsErrorsProperty, problems);
                     });
}

void abortReply(QNetworkReply *reply, AbortCause cause, const QString &why)
{
    if (!reply || reply->isFinished())
        return;
    // Both properties are set before abort(), so any handler reached through the abort already
    // sees the cause and its words.
    reply->setProperty(abortCauseProperty, static_cast<int>(cause));
    reply->setProperty(abortReasonProperty, why);
    reply->abort();
}

AbortCause abortCause(const QNetworkReply *reply)
{
    // An unmarked reply has no such property; toInt() then gives 0, which is AbortCause::None.
    return static_cast<AbortCause>(reply->property(abortCauseProperty).toInt());
}

QString replyFailureReason(const QNetworkReply *reply)
{
    // The client's own abort comes first: it also ends as OperationCanceledError, which would
    // otherwise be read as a size-limit or time-out case.
    if (abortCause(reply) != AbortCause::None)
        return reply->property(abortReasonProperty).toString();
    const QString host = reply->url().host();
    // This is 0 when no HTTP status arrived, and that 0 selects the fallback at the end.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply->error()) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("the community server's host %1 was not found").arg(host);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the community server %1 refused the connection").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the community server closed the connection without an answer");
    case QNetworkReply::SslHandshakeFailedError:
        return tlsFailure(reply);
    case QNetworkReply::OperationCanceledError:
        // Aborted for a reply longer than the limit, or by the network layer's transfer time-out.
        if (replyOverSizeLimit(reply))
            return lowerFirst(replyErrorText(reply));
        return QStringLiteral("nothing came from the community server for %1 ms")
            .arg(reply->request().transferTimeout());
    default:
        break;
    }
    // Any other error that carries a status, for example 503 with "Service Unavailable", gives
    // "the community server answered 503 Service Unavailable".
    if (status != 0)
        return QStringLiteral("the community server answered %1 %2")
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    // Otherwise the network layer's text is used, with its first letter lowered so it reads after
    // "Login failed: ".
    return lowerFirst(reply->errorString());
}
