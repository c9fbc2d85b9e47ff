/*
 * Stores an incomplete download as text and reads it back. write puts one line per fragment
 * ("hex:" and its bytes in hex, or the placeholder), then the missing-indices line, then the entry
 * line; QSaveFile replaces the file only when all was written. readContents splits such a file
 * into these parts, which entryOf uses for the entry alone and fillMissing to copy stored
 * fragments into empty slots when the entry matches and the fragment count fits.
 */
#include "partialfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace PartialFile {

// Written for a missing fragment and skipped on reading, so such a line never becomes fragment
// data.
const QByteArray placeholder = QByteArrayLiteral("[FRAGMENT_MISSING]");

bool Entry::operator==(const Entry &other) const
{
    // All five fields must agree, so a same-named file with another timestamp or size counts as
    // another entry.
    return name == other.name && fragmentCount == other.fragmentCount && type == other.type &&
           size == other.size && timestamp == other.timestamp;
}

namespace {

const QByteArray missingLinePrefix = QByteArrayLiteral("Missing fragment indices: ");
const QByteArray entryLinePrefix = QByteArrayLiteral("File entry: ");
const QByteArray hexPrefix = QByteArrayLiteral("hex:");

bool isHex(const QByteArray &text)
{
    if (text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QByteArray entryLine(const Entry &entry)
{
    // The name goes out as lowercase hex, which the parser's pattern requires, so any byte in it
    // survives a line-based file.
    return entryLinePrefix + "name " + hexPrefix + entry.name.toHex() + ", fragments " +
           QByteArray::number(entry.fragmentCount) + ", type " + QByteArray::number(entry.type) +
           ", size " + QByteArray::number(entry.size) + ", timestamp " +
           QByteArray::number(entry.timestamp);
}

// The entry an entry line names; nothing when it is not one.
std::optional<Entry> parseEntryLine(const QByteArray &line)
{
    static const QRegularExpression pattern(
        QStringLiteral("^File entry: name hex:((?:[0-9a-f]{2})*), fragments (\\d{1,5}), type "
                       "(\\d{1,3}), size (\\d{1,10}), timestamp (\\d{1,10})$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(line));
    if (!match.hasMatch())
        return std::nullopt;
    const qulonglong count = match.captured(2).toULongLong();
    const qulonglong type = match.captured(3).toULongLong();
    const qulonglong size = match.captured(4).toULongLong();
    const qulonglong timestamp = match.captured(5).toULongLong();
    // The pattern limits digits but, for example, fragments 99999 would still overflow uint16, so
    // ranges are checked before narrowing.
    if (count > UINT16_MAX || type > UINT8_MAX || size > UINT32_MAX || timestamp > UINT32_MAX)
        return std::nullopt;
    return Entry{QByteArray::fromHex(match.captured(1).toLatin1()), static_cast<uint16_t>(count),
                 static_cast<uint8_t>(type), static_cast<uint32_t>(size),
                 static_cast<uint32_t>(timestamp)};
}

// What a partial file holds. Fragment lines are kept up to one more than count: a file with
// more cannot be this download's.
struct Contents
{
    QList<QByteArray> fragmentLines; // those before the missing-indices line
    bool ended = false;              // the missing-indices line was found
    std::optional<Entry> entry;      // from the line after it
};

Contents readContents(QFile &file, int count)
{
    Contents contents;
    while (!file.atEnd()) {
        // Both LF and CRLF line ends are accepted.
        const QByteArray line = withoutLineEnd(file.readLine());
        // Only the single line right after the missing-indices line can give the entry; anything
        // later is ignored.
        if (contents.ended) {
            if (line.startsWith(entryLinePrefix))
                contents.entry = parseEntryLine(line);
            break;
        }
        if (line.startsWith(missingLinePrefix))
            contents.ended = true;
        else if (contents.fragmentLines.size() <= count)
            contents.fragmentLines << line;
    }
    return contents;
}

} // namespace

QStringList missingIndices(const Fragments &fragments)
{
    QStringList missing;
    for (size_t i = 0; i < fragments.size(); ++i) {
        if (!fragments[i])
            missing << QString::number(i);
    }
    return missing;
}

bool write(const QString &path, const Entry &entry, const Fragments &fragments)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Could not open file" << path << "for writing, discarding data";
        return false;
    }
    for (const std::optional<QByteArray> &fragment : fragments) {
        file.write(fragment ? hexPrefix + fragment->toHex() : placeholder);
        file.write("\n", 1);
    }
    file.write(missingLinePrefix + missingIndices(fragments).join(QStringLiteral(", ")).toLatin1() +
               '\n');
    file.write(entryLine(entry) + '\n');
    if (!file.commit()) {
        qWarning().noquote() << "Could not write file" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

std::optional<Entry> entryOf(const QString &path)
{
    QFile file(path);
    // A missing path or a folder gives no entry instead of an open error.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A count of 0 keeps at most one fragment line, since only the entry is wanted.
    return readContents(file, 0).entry;
}

Fill fillMissing(const QString &path, const Entry &entry, Fragments &fragments, Entry *fileEntry)
{
    if (!QFileInfo(path).isFile())
        return Fill::NoFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Could not open file" << path
                             << "for reading, will not load partial data! It will also be "
                                "overwritten if the write is successful!";
        return Fill::Unusable;
    }
    const Contents contents = readContents(file, static_cast<int>(fragments.size()));
    // A file without an entry line is not taken as another entry and is still loaded when its
    // shape fits.
    if (contents.entry && *contents.entry != entry) {
        qInfo().noquote() << "The partial file" << path << "belongs to another file entry (time"
                          << contents.entry->timestamp << ", size" << contents.entry->size
                          << "), will not load it";
        if (fileEntry)
            *fileEntry = *contents.entry;
        return Fill::OtherEntry;
    }
    const QList<QByteArray> &lines = contents.fragmentLines;
    // Without the missing-indices line the file was cut short; another number of fragment lines
    // means another fragment count.
    if (!contents.ended || lines.size() != static_cast<int>(fragments.size())) {
        qWarning().noquote() << "The partial file" << path << "was not written for"
                             << fragments.size()
                             << "fragments, will not load it! It will be overwritten";
        return Fill::Unusable;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        // Fragments received in this download win over stored ones.
        if (fragments[i] || line == placeholder)
            continue;
        if (!line.startsWith(hexPrefix)) {
            // A line without the hex prefix is taken as the fragment's raw bytes.
            fragments[i] = line;
        } else if (isHex(line.mid(hexPrefix.size()))) {
            fragments[i] = QByteArray::fromHex(line.mid(hexPrefix.size()));
        } else {
            qWarning().noquote() << "Line" << i + 1 << "of the partial file" << path
                                 << "is not hexadecimal, fragment" << i << "stays missing";
        }
    }
    return Fill::Filled;
}

} // namespace PartialFile
