/*
 * Builds a whole 16-bit mono PCM WAV image in memory and writes it, or raw sample bytes, to a file
 * in one go. txWriteWav lays out the 44-byte RIFF header with little-endian fields from putLe and
 * putTag, appends the samples, then hands the buffer to txWriteRaw. txWriteRaw opens the file,
 * writes everything, flushes, and closes through its unique_ptr deleter on every return path.
 */
#include "txfiles.h"

#include <cstdio>
#include <memory>

namespace {

void putLe(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    // Low byte first, as RIFF fields need. bytes selects how many of the low bytes of value are
    // written.
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<uint8_t> &out, const char *tag)
{
    // Copies exactly four characters and never the string's terminator.
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool txWriteRaw(const std::string &path, const void *data, size_t bytes, std::string *error)
{
    // The deleter closes the file on every return, including the error paths below.
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        *error = "cannot open " + path + " for writing";
        return false;
    }
    // A short write or a failed flush counts as failure, so a full disk is reported instead of
    // leaving a truncated file unnoticed.
    if (std::fwrite(data, 1, bytes, file.get()) != bytes || std::fflush(file.get()) != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool txWriteWav(const std::string &path, const std::vector<int16_t> &samples, std::string *error)
{
    constexpr uint32_t rate = 44100;
    // Two bytes per sample. For 1 s of audio: 44100 samples give 88200 data bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(2 * samples.size());
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data chunk header, making 36 plus the data.
    putLe(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe(out, 16, 4);       // chunk size
    putLe(out, 1, 2);        // PCM
    putLe(out, 1, 2);        // mono
    putLe(out, rate, 4);     // samples per second
    putLe(out, 2 * rate, 4); // bytes per second
    putLe(out, 2, 2);        // block align
    putLe(out, 16, 2);       // bits per sample
    putTag(out, "data");
    putLe(out, dataBytes, 4);
    for (int16_t s : samples)
        putLe(out, static_cast<uint16_t>(s), 2);
    return txWriteRaw(path, out.data(), out.size(), error);
}
