#pragma once
// Cuts the bytes a serial device sends into lines at line feeds. A line is kept up to its first
// zero byte and taken as Latin-1, its line feed included. A run of more than maxLineBytes without
// a line feed is dropped with one warning, up to the line feed that ends it, so a device that
// never ends its line cannot make the buffer grow.

#include <QByteArray>
#include <QString>
#include <QStringList>

class SerialLineSplitter
{
public:
    static constexpr int maxLineBytes = 64 * 1024;

    // Appends one read from the port named portName (for the warnings); returns the lines it
    // completed.
    QStringList append(const QByteArray &bytes, const QString &portName);
    // Forgets the text that waits for its line feed.
    void clear();

private:
    QByteArray readBuffer;
    bool m_droppingLine = false; // inside a line that went past the cap
};
