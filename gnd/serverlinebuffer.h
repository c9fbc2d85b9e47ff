#pragma once
// Collects the text a ground-station server sends and cuts it into lines at line feeds. A read is
// kept up to its first zero byte and taken as Latin-1. A line that grows past maxPendingBytes
// without its line feed is dropped, with one warning, up to the line feed that ends it, so a peer
// that never ends its line cannot make the buffer grow.

#include <QByteArray>
#include <QString>
#include <QStringList>

class ServerLineBuffer
{
public:
    static constexpr int maxPendingBytes = 16 * 1024;

    // Appends one read; returns the lines it completed, trimmed of white space at both ends.
    QStringList append(const QByteArray &bytes);
    // The text that waits for its line feed.
    const QString &pending() const { return receiveBuffer; }
    // Forgets the pending text (a new connection starts with a new line).
    void clear();

private:
    QString receiveBuffer;
    bool m_droppingLine = false; // inside a line that went past the cap
};
