/*
 * Prints the info table as text, reading each 20-byte entry with a ByteReader bounded to that
 * entry and converting its name and timestamp for display.
 */
#include "infotablefile.h"

#include "bytereader.h"

#include <ctime>
#include <string>

namespace {

// The name up to its first zero byte, the whole field when it has none.
std::string latin1NameAsUtf8(const uint8_t *field)
{
    std::string name;
    for (size_t i = 0; i < fileNameBytes && field[i] != 0; ++i) {
        const uint8_t c = field[i];
        // Latin-1 bytes from 0x80 up become two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
        if (c < 0x80) {
            name += static_cast<char>(c);
        } else {
            name += static_cast<char>(0xC0 | c >> 6);
            name += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return name;
}

std::string isoUtc(uint32_t seconds)
{
    const std::time_t time = seconds;
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    // gmtime_r gives UTC whatever the local time zone; the 32-byte buffer holds the 20 characters
    // this format produces.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

void dumpInfoTableFile(const uint8_t *data, size_t size, std::ostream &out)
{
    // (k + 1) * 20 <= size keeps only whole entries: 45 bytes give entries 0 and 1 and the last 5
    // bytes are ignored.
    for (size_t k = 0; (k + 1) * infoTableEntryBytes <= size; ++k) {
        const uint8_t *entry = data + k * infoTableEntryBytes;
        ByteReader reader(entry, infoTableEntryBytes);
        reader.skip(fileNameBytes);
        const unsigned type = reader.u8();
        reader.skip(1);
        const uint32_t timestamp = reader.u32();
        const uint32_t fileSize = reader.u32();
        out << "========== File info " << k << '\n'
            << "name: " << latin1NameAsUtf8(entry) << '\n'
            << "type: " << type << '\n'
            << "timestamp: " << timestamp << " | " << isoUtc(timestamp) << '\n'
            << "size: " << fileSize << '\n'
            << '\n';
    }
}
