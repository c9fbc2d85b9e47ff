/*
 * Maps SampleFormat to SigMF datatype names and back through one table, which also gives the list
 * used in error texts. Also maps the tool's own --format spellings and gives the byte sizes of a
 * value and of a frame. valuesToFloats decodes little-endian bytes into floats one value at a
 * time. For a complex format, callers pass a count of twice the frame count and size out to match.
 */
#include "sampleformat.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

struct FormatName
{
    SampleFormat format;
    const char *name;
};

// The one table behind both name lookups and supportedSampleFormatNames; the names are listed in
// this order.
constexpr std::array<FormatName, 8> formatNames{{{SampleFormat::Cu8, "cu8"},
                                                 {SampleFormat::Ci8, "ci8"},
                                                 {SampleFormat::Ci16Le, "ci16_le"},
                                                 {SampleFormat::Cf32Le, "cf32_le"},
                                                 {SampleFormat::Ru8, "ru8"},
                                                 {SampleFormat::Ri8, "ri8"},
                                                 {SampleFormat::Ri16Le, "ri16_le"},
                                                 {SampleFormat::Rf32Le, "rf32_le"}}};

// Built byte by byte, so the result does not depend on the host's byte order. The cast reads the
// pair as signed, so 0x00 0x80 gives -32768.
std::int16_t le16(const char *p)
{
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(p[0]) |
                                     static_cast<std::uint8_t>(p[1]) << 8);
}

// Builds the 32-bit pattern from two little-endian halves and copies it into a float, so the bits
// are taken as they are instead of being converted as a number.
float leFloat(const char *p)
{
    const std::uint32_t bits = static_cast<std::uint16_t>(le16(p)) |
                               static_cast<std::uint32_t>(static_cast<std::uint16_t>(le16(p + 2)))
                                   << 16;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QString sampleFormatName(SampleFormat format)
{
    for (const FormatName &entry : formatNames) {
        if (entry.format == format)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

std::optional<SampleFormat> sampleFormatFromName(const QString &name)
{
    for (const FormatName &entry : formatNames) {
        if (name == QLatin1String(entry.name))
            return entry.format;
    }
    return std::nullopt;
}

// The option spells the signed formats cs8 and cs16 where SigMF says ci8 and ci16_le; only complex
// formats are given.
std::optional<SampleFormat> sampleFormatFromOption(const QString &option)
{
    if (option == QLatin1String("cu8"))
        return SampleFormat::Cu8;
    if (option == QLatin1String("cs8"))
        return SampleFormat::Ci8;
    if (option == QLatin1String("cs16"))
        return SampleFormat::Ci16Le;
    if (option == QLatin1String("cf32"))
        return SampleFormat::Cf32Le;
    return std::nullopt;
}

QString supportedSampleFormatNames()
{
    QStringList names;
    for (const FormatName &entry : formatNames)
        names << QString::fromLatin1(entry.name);
    return names.join(QStringLiteral(", "));
}

bool isComplexFormat(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Cu8:
    case SampleFormat::Ci8:
    case SampleFormat::Ci16Le:
    case SampleFormat::Cf32Le:
        return true;
    case SampleFormat::Ru8:
    case SampleFormat::Ri8:
    case SampleFormat::Ri16Le:
    case SampleFormat::Rf32Le:
        break;
    }
    return false;
}

int bytesPerValue(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Cu8:
    case SampleFormat::Ci8:
    case SampleFormat::Ru8:
    case SampleFormat::Ri8:
        return 1;
    case SampleFormat::Ci16Le:
    case SampleFormat::Ri16Le:
        return 2;
    case SampleFormat::Cf32Le:
    case SampleFormat::Rf32Le:
        break;
    }
    // The float formats leave the switch and fall through to this return of 4.
    return 4;
}

int bytesPerFrame(SampleFormat format)
{
    // For example, Ci16Le is 2 × 2 = 4 bytes a frame and Ru8 is 1 × 1 = 1.
    return bytesPerValue(format) * (isComplexFormat(format) ? 2 : 1);
}

void valuesToFloats(SampleFormat format, const char *bytes, std::size_t count, float *out)
{
    const int size = bytesPerValue(format);
    for (std::size_t i = 0; i < count; i++) {
        const char *p = bytes + i * static_cast<std::size_t>(size);
        switch (format) {
        case SampleFormat::Cu8:
        case SampleFormat::Ru8:
            // Unsigned bytes are centred on 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
            out[i] = (static_cast<float>(static_cast<std::uint8_t>(*p)) - 128.0f) / 128.0f;
            break;
        case SampleFormat::Ci8:
        case SampleFormat::Ri8:
            // Signed bytes are divided by 128, so -128 gives -1 and 127 gives just under 1.
            out[i] = static_cast<float>(static_cast<std::int8_t>(*p)) / 128.0f;
            break;
        case SampleFormat::Ci16Le:
        case SampleFormat::Ri16Le:
            // The same scaling for 16 bits: -32768 gives -1 and 32767 gives just under 1.
            out[i] = static_cast<float>(le16(p)) / 32768.0f;
            break;
        case SampleFormat::Cf32Le:
        case SampleFormat::Rf32Le:
            out[i] = leFloat(p);
            break;
        }
    }
}
