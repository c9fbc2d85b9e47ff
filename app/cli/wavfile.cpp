/*
 * Parses a WAV file held wholly in memory. It checks the RIFF/WAVE header, walks the chunk list
 * once keeping the first "fmt " and first "data" chunk, checks the format with formatProblem, then
 * copies the data as little-endian 16-bit samples. Each Chunk keeps both its declared size and the
 * part inside the buffer, so a truncated file is refused.
 */
#include "wavfile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xFFFE;
constexpr uint32_t wantedRate = 44100;

uint16_t le16(const char *p)
{
    // Each byte goes through uint8_t first, so a negative char cannot sign-extend into the high
    // byte; the result is the same whatever the host's byte order.
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}

uint32_t le32(const char *p)
{
    return static_cast<uint32_t>(le16(p)) | static_cast<uint32_t>(le16(p + 2)) << 16;
}

struct Chunk
{
    const char *body = nullptr;
    qint64 declaredSize = 0;
    qint64 presentSize = 0;
};

// What is wrong with the "fmt " chunk for the sound-card format; empty when nothing is.
QString formatProblem(const Chunk &fmt)
{
    // Sixteen bytes is the shortest body that reaches the bits-per-sample field at offset 14.
    if (fmt.presentSize < 16)
        return QStringLiteral("the \"fmt \" chunk is too short");
    uint16_t format = le16(fmt.body);
    const uint16_t channels = le16(fmt.body + 2);
    const uint32_t rate = le32(fmt.body + 4);
    const uint16_t bits = le16(fmt.body + 14);
    // The extensible header names the real format in the first two bytes of its sub-format.
    if (format == formatExtensible && fmt.presentSize >= 26)
        format = le16(fmt.body + 24);
    QString found;
    // Only the first mismatch is named, checked in the order format, width, channels, rate; a
    // 24-bit stereo file reports "24-bit samples".
    if (format == formatFloat)
        found = QStringLiteral("floating-point samples");
    else if (format != formatPcm)
        found = QStringLiteral("format code %1").arg(format);
    else if (bits != 16)
        found = QStringLiteral("%1-bit samples").arg(bits);
    else if (channels != 1)
        found = QStringLiteral("%1 channels").arg(channels);
    else if (rate != wantedRate)
        found = QStringLiteral("a sample rate of %1 Hz").arg(rate);
    if (found.isEmpty())
        return {};
    return QStringLiteral("needs 16-bit PCM, one channel, 44100 Hz; this file has %1").arg(found);
}

} // namespace

bool readSoundCardWav(const QByteArray &file, std::vector<std::int16_t> *samples, QString *error)
{
    const char *bytes = file.constData();
    const qint64 size = file.size();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        *error = QStringLiteral("not a RIFF/WAVE file");
        return false;
    }

    Chunk fmt, data;
    for (qint64 at = 12; at + 8 <= size;) {
        const qint64 declared = le32(bytes + at + 4);
        // The present size is clipped to the bytes left: in a 100-byte file, a chunk at 84
        // declaring 40 bytes has 8 present, and the data check below then refuses it as cut short.
        Chunk chunk{bytes + at + 8, declared, std::min(declared, size - at - 8)};
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && !fmt.body)
            fmt = chunk;
        else if (std::memcmp(bytes + at, "data", 4) == 0 && !data.body)
            data = chunk;
        // An odd declared size is followed by one pad byte, which is skipped as well; the loop
        // stops once fewer than eight header bytes remain.
        at += 8 + declared + (declared & 1);
    }

    if (!fmt.body) {
        *error = QStringLiteral("no \"fmt \" chunk");
        return false;
    }
    *error = formatProblem(fmt);
    if (!error->isEmpty())
        return false;
    if (!data.body) {
        *error = QStringLiteral("no \"data\" chunk");
        return false;
    }
    if (data.presentSize < data.declaredSize) {
        *error = QStringLiteral("the \"data\" chunk is cut short: %1 of %2 bytes present")
                     .arg(data.presentSize)
                     .arg(data.declaredSize);
        return false;
    }

    // An odd final byte of the data chunk is dropped by the division.
    samples->resize(static_cast<size_t>(data.declaredSize / 2));
    for (size_t i = 0; i < samples->size(); i++)
        (*samples)[i] = static_cast<int16_t>(le16(data.body + 2 * i));
    return true;
}
