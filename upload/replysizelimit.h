#pragma once

#include <QString>

class QNetworkReply;

// Holds a reply's body to limitBytes: once the announced or received length is larger, the reply
// is aborted (it then finishes as cancelled) and marked, so that the server cannot make the
// client keep an endless body in memory.
void limitReplySize(QNetworkReply *reply, qint64 limitBytes);

// Whether limitReplySize aborted reply.
bool replyOverSizeLimit(const QNetworkReply *reply);

// Why a reply failed: the network layer's description, or the size limit for a reply aborted by
// it.
QString replyErrorText(const QNetworkReply *reply);
