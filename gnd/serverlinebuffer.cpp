/*
 * Cuts the bytes a server sends into trimmed lines and keeps the unfinished rest, with a cap on
 * how long that rest may grow.
 */
#include "serverlinebuffer.h"

#include <QtGlobal>

QStringList ServerLineBuffer::append(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    // Bytes after a zero byte are discarded: "AB\0CD\n" keeps only "AB".
    const QByteArray kept = zero < 0 ? bytes : bytes.left(zero);
    QStringList lines;
    int from = 0;
    // While dropping, a read without a line feed is discarded whole; otherwise text resumes after
    // it.
    if (m_droppingLine) {
        const int end = kept.indexOf('\n');
        if (end < 0)
            return lines;
        m_droppingLine = false;
        from = end + 1;
    }
    receiveBuffer += QString::fromLatin1(kept.constData() + from, kept.size() - from);

    // With pending "ab" and a read "c\nd\n", the lines are "abc" and "d", and lineStart marks the
    // consumed text removed once after the loop.
    int lineStart = 0;
    for (int end = receiveBuffer.indexOf(QLatin1Char('\n')); end >= 0;
         end = receiveBuffer.indexOf(QLatin1Char('\n'), lineStart)) {
        lines << receiveBuffer.mid(lineStart, end - lineStart).trimmed();
        lineStart = end + 1;
    }
    receiveBuffer.remove(0, lineStart);

    // Checked after the lines are cut, so only the unfinished rest counts toward the cap.
    if (receiveBuffer.size() > maxPendingBytes) {
        qWarning("Dropped a line from the server that went past %d bytes without a line feed; "
                 "the rest of it is dropped too",
                 maxPendingBytes);
        receiveBuffer.clear();
        m_droppingLine = true;
    }
    return lines;
}

void ServerLineBuffer::clear()
{
    receiveBuffer.clear();
    m_droppingLine = false;
}
