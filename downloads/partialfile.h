#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The ".partial" file that keeps an incomplete download for a later pass: one line per fragment,
// then "Missing fragment indices: " with the missing indices joined by ", ", then the file entry
// the fragments belong to ("File entry: name hex:…, fragments N, type T, size S, timestamp
// T"). A received fragment's line is "hex:" followed by its bytes in hexadecimal, so that line
// feeds and bytes that are not text survive; a missing one is "[FRAGMENT_MISSING]". A line
// without "hex:" holds the fragment's bytes themselves, and a file without the entry line
// belongs to any download of its fragment count (both as earlier versions wrote them).
namespace PartialFile {

using Fragments = std::vector<std::optional<QByteArray>>; // one per index, empty when missing

extern const QByteArray placeholder;

// The satellite's file-table entry that a download collects. A file of the same name written
// anew has another timestamp (or size, type or count): its fragments are never mixed with the
// old file's.
struct Entry
{
    QByteArray name; // as the entry holds it
    uint16_t fragmentCount = 0;
    uint8_t type = 0;
    uint32_t size = 0;
    uint32_t timestamp = 0;

    bool operator==(const Entry &other) const;
    bool operator!=(const Entry &other) const { return !(*this == other); }
};

enum class Fill {
    NoFile,     // there is no partial file
    Filled,     // missing fragments were filled from it (as far as it had them)
    OtherEntry, // it belongs to another file entry and was not used
    Unusable,   // it could not be read, or not for this fragment count
};

// The indices of the missing fragments, in increasing order, as decimal text.
QStringList missingIndices(const Fragments &fragments);

// Writes the file of entry atomically; false with a warning when it cannot be written.
bool write(const QString &path, const Entry &entry, const Fragments &fragments);

// The entry the file at path belongs to; nothing when there is no such file or it names none.
std::optional<Entry> entryOf(const QString &path);

// Fills the fragments still missing from the file at path (never those already received), when
// it belongs to entry (or names no entry) and holds exactly one line per fragment before the
// missing-indices line. A file of another entry is left as it is (fileEntry tells which); one
// written for another fragment count, or that cannot be read, is left unused with a warning.
Fill fillMissing(const QString &path, const Entry &entry, Fragments &fragments,
                 Entry *fileEntry = nullptr);

} // namespace PartialFile
