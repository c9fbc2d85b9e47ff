/*
 * Keeps the packets waiting for upload as a list of satellite-key and packet entries, and moves
 * that list between memory, the queue file and the bulk request body. Each file line is "key|HEX":
 * queueFileLine writes it and parseLine reads it back. parseLine accepts only a key known to
 * satellitekeys and an even-length run of uppercase hexadecimal digits. loadFromFile appends to
 * what the queue already holds, saveToFile replaces the whole file on commit, appendToFile adds
 * one line, and toJson builds the request from the front entries.
 */
#include "uploadqueue.h"

#include "satellitekeys.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

bool isPacketText(const QByteArray &text)
{
    // Each byte takes two digits, so the length must be even; lowercase is refused, so "0A1B"
    // passes and "0a1B" fails.
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// The entry of one queue-file line (without its line end); false when the line is not
// "key|packet" with a known key and a hexadecimal packet. Empty parts (doubled bars) are ignored.
bool parseLine(const QByteArray &line, UploadQueue::Entry *entry)
{
    QList<QByteArray> parts = line.split('|');
    // "tarn1||0A1B" splits into "tarn1", "" and "0A1B"; dropping the empty part leaves the two
    // parts that are needed.
    parts.removeAll(QByteArray());
    if (parts.size() != 2)
        return false;
    // An unknown key yields an empty satellite, which isWellFormed then rejects.
    entry->satellite = knownSatelliteKey(parts[0]);
    entry->packet = parts[1];
    return UploadQueue::isWellFormed(*entry);
}

} // namespace

bool UploadQueue::isWellFormed(const Entry &entry)
{
    return !knownSatelliteKey(entry.satellite).isEmpty() && isPacketText(entry.packet);
}

QByteArray queueFileLine(const UploadQueue::Entry &entry)
{
    return entry.satellite + '|' + entry.packet + '\n';
}

void UploadQueue::remove(int index)
{
    if (index < 0 || index >= m_entries.size()) {
        qWarning() << "Tried to remove packet with invalid index:" << index;
        return;
    }
    m_entries.removeAt(index);
}

void UploadQueue::requeue(int index)
{
    if (index < 0 || index >= m_entries.size()) {
        qWarning() << "Tried to requeue packet with invalid index:" << index;
        return;
    }
    // The entry moves to the back, behind all the others, rather than being tried first again.
    m_entries.append(m_entries.takeAt(index));
}

bool UploadQueue::loadFromFile(const QString &path, int *malformedLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Could not read the upload queue file" << path << ":"
                             << file.errorString();
        return false;
    }
    int malformed = 0;
    int lineNumber = 0;
    // One Entry is reused for every line; a line that parses has both fields overwritten before it
    // is appended.
    Entry entry;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++lineNumber;
        // Any mix of trailing '\n' and '\r' is stripped, so CRLF files parse like LF files; an
        // empty line counts as malformed.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (parseLine(line, &entry)) {
            m_entries.append(entry);
        } else {
            ++malformed;
            qWarning().noquote() << "Skipped malformed line" << lineNumber << "of" << path;
        }
    }
    // The count is written only when the file opened; after a failed open the caller's value is
    // left untouched.
    if (malformedLines)
        *malformedLines = malformed;
    return true;
}

bool UploadQueue::saveToFile(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves the previous queue file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("UploadWorker could not open the file for writing");
        return false;
    }
    // Lines are gathered into chunks of about 1 MiB, so a large queue needs few write calls; the
    // extra reserve covers the line that pushes a chunk past the limit.
    constexpr int chunkBytes = 1 << 20;
    QByteArray chunk;
    chunk.reserve(chunkBytes + 4096);
    for (const Entry &entry : m_entries) {
        chunk += queueFileLine(entry);
        if (chunk.size() >= chunkBytes) {
            file.write(chunk);
            chunk.clear();
        }
    }
    // This writes the remainder, which is empty when the last line completed a chunk; write errors
    // surface through commit().
    file.write(chunk);
    if (!file.commit()) {
        qWarning().noquote() << "Could not write the upload queue file" << path << ":"
                             << file.errorString();
        return false;
    }
    return true;
}

bool UploadQueue::appendToFile(const QString &path, int index) const
{
    if (index < 0 || index >= m_entries.size()) {
        qWarning() << "Tried to write packet to file with invalid index:" << index;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << "Could not open" << path << "for appending:" << file.errorString();
        return false;
    }
    const QByteArray line = queueFileLine(m_entries.at(index));
    // Success requires every byte of the line to be written and then flushed.
    return file.write(line) == line.size() && file.flush();
}

QByteArray UploadQueue::toJson(int limit) const
{
    // A limit of 0 or less sends every entry; a limit of 50 with 20 entries sends 20.
    const int count = limit > 0 ? qMin(limit, m_entries.size()) : m_entries.size();
    QJsonArray packets;
    for (int i = 0; i < count; ++i) {
        const Entry &entry = m_entries.at(i);
        // The object writes its keys sorted: "packet", then "satellite".
        packets.append(
            QJsonObject{{QStringLiteral("packet"), QString::fromLatin1(entry.packet)},
                        {QStringLiteral("satellite"), QString::fromLatin1(entry.satellite)}});
    }
    // The body has the form {"packets":[{"packet":"0A1B","satellite":"tarn1"},...]}, in compact
    // form with no whitespace.
    return QJsonDocument(QJsonObject{{QStringLiteral("packets"), packets}})
        .toJson(QJsonDocument::Compact);
}
