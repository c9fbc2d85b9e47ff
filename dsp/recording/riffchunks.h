#pragma once
// The chunks of a RIFF/WAVE file, walked in order without reading their bodies.

#include <QIODevice>

#include <array>
#include <functional>
#include <optional>

struct RiffChunk
{
    std::array<char, 4> id{};
    qint64 headerAt = 0;     // offset of the chunk's 8-byte header in the file
    quint32 declaredSize = 0; // as its header says
    qint64 presentSize = 0;   // what the file holds of the body, at most the declared size

    bool is(const char *name) const;
};

// Calls visit for each chunk until it returns false or the file ends; false when the device is
// not a RIFF/WAVE file.
bool walkRiffChunks(QIODevice &file, const std::function<bool(const RiffChunk &)> &visit);

// The first chunk of the given name, if there is one.
std::optional<RiffChunk> findRiffChunk(QIODevice &file, const char *name);

// The little-endian integers of chunk bodies.
quint16 riffLe16(const char *p);
quint32 riffLe32(const char *p);
