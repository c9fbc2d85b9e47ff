#pragma once

#include <QString>

class QNetworkReply;

// Why a request to the community server failed, in words for the log and the user interface: an
// unknown host, a refused connection, a TLS failure with the certificate's problem, an HTTP status,
// a closed connection, or the client's own abort with its cause. Nothing here holds a secret: the
// reasons come from the network layer and the reply's status, never from the request's headers.

// Collects the TLS problems of reply as they are reported, for replyFailureReason.
void watchReplyFailure(QNetworkReply *reply);

enum class AbortCause {
    None,
    TimedOut,  // no answer within the client's time limit
    LoggedOut, // the user logged out while it was outstanding
};

// Marks reply with cause and why (the words replyFailureReason gives) and aborts it; a null or
// finished reply is left alone.
void abortReply(QNetworkReply *reply, AbortCause cause, const QString &why = QString());
AbortCause abortCause(const QNetworkReply *reply);

// The failure of a finished reply in words, starting in lower case ("the community server closed
// the connection"), to follow "Login failed: " or "Bulk upload failed: ".
QString replyFailureReason(const QNetworkReply *reply);
