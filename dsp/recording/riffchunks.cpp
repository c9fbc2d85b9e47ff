/*
 * Walks the chunk headers of a RIFF/WAVE file in order, from just past the 12-byte file header,
 * and decodes little-endian integers. findRiffChunk is a walk that stops at the first chunk with
 * the given name. Callers read a body themselves, from headerAt + 8, for up to presentSize bytes.
 */
#include "riffchunks.h"

#include <algorithm>
#include <cstring>

bool RiffChunk::is(const char *name) const
{
    // Compares exactly four bytes, so name needs four characters, padded as in "fmt ".
    return std::memcmp(id.data(), name, id.size()) == 0;
}

quint16 riffLe16(const char *p)
{
    return static_cast<quint16>(static_cast<quint8>(p[0]) | static_cast<quint8>(p[1]) << 8);
}

quint32 riffLe32(const char *p)
{
    return static_cast<quint32>(riffLe16(p)) | static_cast<quint32>(riffLe16(p + 2)) << 16;
}

bool walkRiffChunks(QIODevice &file, const std::function<bool(const RiffChunk &)> &visit)
{
    std::array<char, 12> header{};
    if (!file.seek(0) || file.read(header.data(), 12) != 12 ||
        std::memcmp(header.data(), "RIFF", 4) != 0 || std::memcmp(header.data() + 8, "WAVE", 4) != 0)
        return false;
    std::array<char, 8> chunkHeader{};
    for (qint64 at = 12; file.seek(at) && file.read(chunkHeader.data(), 8) == 8;) {
        RiffChunk chunk;
        std::copy_n(chunkHeader.begin(), 4, chunk.id.begin());
        chunk.headerAt = at;
        chunk.declaredSize = riffLe32(chunkHeader.data() + 4);
        // Clamped to what follows the header, so a body cut off by a truncated file reports only
        // its present bytes.
        chunk.presentSize = std::min<qint64>(chunk.declaredSize, file.size() - at - 8);
        if (!visit(chunk))
            break;
        // An odd-sized body is followed by one pad byte. For example, a 5-byte chunk at 12 puts
        // the next header at 12 + 8 + 5 + 1 = 26.
        at += 8 + static_cast<qint64>(chunk.declaredSize) + (chunk.declaredSize & 1);
    }
    return true;
}

std::optional<RiffChunk> findRiffChunk(QIODevice &file, const char *name)
{
    std::optional<RiffChunk> found;
    walkRiffChunks(file, [&](const RiffChunk &chunk) {
        if (chunk.is(name))
            found = chunk;
        return !found;
    });
    return found;
}
