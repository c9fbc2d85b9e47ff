/*
 * Keeps the bytes that have no line feed yet in readBuffer between calls and returns each line as
 * soon as its line feed arrives. Any line longer than maxLineBytes is dropped.
 */
#include "seriallinesplitter.h"

QStringList SerialLineSplitter::append(const QByteArray &bytes, const QString &portName)
{
    readBuffer += bytes;
    QStringList lines;
    int start = 0;
    // Each round looks for the next line feed after start. All completed lines are removed from
    // the buffer together after the loop.
    for (int end = readBuffer.indexOf('\n'); end >= 0; end = readBuffer.indexOf('\n', start)) {
        const int length = end + 1 - start;
        const char *line = readBuffer.constData() + start;
        start = end + 1;
        // The first line feed after a dropped run ends that run and yields no line.
        if (m_droppingLine) {
            m_droppingLine = false; // the end of a line already reported as too long
        } else if (length > maxLineBytes) {
            qWarning("Dropped a line of %d bytes from the serial port %s: longer than %d bytes",
                     length, qUtf8Printable(portName), maxLineBytes);
        } else {
            // qstrnlen stops at a zero byte, so "OK\0x\n" yields just "OK".
            lines.append(QString::fromLatin1(line, static_cast<int>(qstrnlen(line, length))));
        }
    }
    readBuffer.remove(0, start);
    // Only the unfinished tail is left at this point, so its size alone decides whether the cap is
    // passed.
    if (readBuffer.size() > maxLineBytes) {
        if (!m_droppingLine)
            qWarning("Dropped %d bytes without a line end from the serial port %s; the rest of the "
                     "line is dropped too",
                     readBuffer.size(), qUtf8Printable(portName));
        m_droppingLine = true;
        readBuffer.clear();
    }
    return lines;
}

void SerialLineSplitter::clear()
{
    readBuffer.clear();
    m_droppingLine = false;
}
