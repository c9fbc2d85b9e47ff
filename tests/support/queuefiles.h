#pragma once
// Reading the upload client's queue files as a test sees them on disk.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

struct QueueFiles
{
    QStringList lines; // every line of every "*_upload_queue.txt" file, without line ends
    int files = 0;
    // Lines that are not "key|PACKET" with a satellite key and upper-case hexadecimal, and files
    // whose last line has no line end: what a half-written file would show.
    QStringList broken;
};

inline QueueFiles readQueueFiles(const QString &pendingFolder)
{
    static const QRegularExpression wellFormed(
        QStringLiteral("^(tarn1|tarnp|hux1)\\|([0-9A-F]{2})+$"));
    QueueFiles result;
    const QDir dir(pendingFolder);
    for (const QString &name : dir.entryList({QStringLiteral("*_upload_queue.txt")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            result.broken << name + QStringLiteral(": unreadable");
            continue;
        }
        ++result.files;
        const QByteArray bytes = file.readAll();
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            result.broken << name + QStringLiteral(": no line end at the end");
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            const QString text = QString::fromLatin1(line);
            if (!wellFormed.match(text).hasMatch())
                result.broken << name + QStringLiteral(": ") + text.left(80);
            result.lines << text;
        }
    }
    return result;
}
