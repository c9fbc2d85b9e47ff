#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The ".partial" file that keeps an incomplete download for a later pass: one line per fragment,
// then "Missing fragment indices: " with the missing indices joined by ", ". A received
// fragment's line is "hex:" followed by its bytes in hexadecimal, so that line feeds and bytes
// that are not text survive; a missing one is "[FRAGMENT_MISSING]". A line without "hex:" (as
// earlier versions wrote them) holds the fragment's bytes themselves.
namespace PartialFile {

using Fragments = std::vector<std::optional<QByteArray>>; // one per index, empty when missing

extern const QByteArray placeholder;

// The indices of the missing fragments, in increasing order, as decimal text.
QStringList missingIndices(const Fragments &fragments);

// Writes the file atomically; false with a warning when it cannot be written.
bool write(const QString &path, const Fragments &fragments);

// Fills the fragments still missing from the file at path (never those already received), when
// it holds exactly one line per fragment before the missing-indices line; a file written for
// another fragment count, or that cannot be read, is left unused with a warning. No file: nothing
// happens.
void fillMissing(const QString &path, Fragments &fragments);

} // namespace PartialFile
