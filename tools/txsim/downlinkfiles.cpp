/*
 * Cuts a file or a live spectrum measurement into 256-byte downlink packets, and lays out the same
 * measurement as a spectrum file. Each packet builder starts from newPacket, writes its
 * little-endian header fields, copies one slice of payload and calls sign last, because the
 * signature covers every byte before it. A request that does not fit the header fields is reported
 * through *error, with an empty result.
 */
#include "downlinkfiles.h"

#include <algorithm>

namespace {

constexpr int PACKET_TYPE_SPECTRUM = 5;
constexpr int PACKET_TYPE_FILE_DOWNLOAD = 7;
constexpr int SIGNATURE_BYTES = 10;
constexpr size_t MAX_FRAGMENTS = 65535;
constexpr size_t MAX_SPECTRUM_PARTS = 255;
constexpr int FILE_NAME_BYTES = 10;
constexpr std::ptrdiff_t SPECTRUM_FILE_HEADER_BYTES = 21;

// Writes the low `bytes` bytes of value, least significant first. The caller keeps at + bytes
// within the packet.
void putLittleEndian(std::vector<uint8_t> &packet, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        packet[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A packet of its type and timestamp, zero elsewhere.
std::vector<uint8_t> newPacket(int type, uint32_t timestamp)
{
    std::vector<uint8_t> packet(TX_DOWNLINK_PACKET_BYTES, 0);
    packet[0] = static_cast<uint8_t>(type);
    putLittleEndian(packet, 1, timestamp, 4);
    return packet;
}

// FNV-1a of everything before the signature, spread over its 10 bytes.
void sign(std::vector<uint8_t> &packet)
{
    // These are the 64-bit FNV-1a offset basis and prime. Signature byte i is hash byte i % 8 XOR
    // i, so bytes 8 and 9 reuse hash bytes 0 and 1, mixed with 8 and 9.
    const size_t end = packet.size() - SIGNATURE_BYTES;
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < end; i++)
        hash = (hash ^ packet[i]) * 1099511628211ull;
    for (int i = 0; i < SIGNATURE_BYTES; i++)
        packet[end + static_cast<size_t>(i)] = static_cast<uint8_t>(hash >> (8 * (i % 8)) ^ i);
}

size_t partsOf(size_t bytes, size_t partBytes)
{
    // This is ceiling division with a minimum of one part: 0 bytes give 1 part, 217 give 1, and
    // 218 give 2.
    return std::max<size_t>(1, (bytes + partBytes - 1) / partBytes);
}

} // namespace

std::vector<std::vector<uint8_t>> txFileDownloadPackets(const TxFile &file, std::string *error)
{
    const size_t count = partsOf(file.bytes.size(), TX_FILE_FRAGMENT_BYTES);
    // The fragment index and count are written as 2-byte fields, so 65535 is the most they can
    // hold.
    if (count > MAX_FRAGMENTS) {
        *error = "a file of " + std::to_string(file.bytes.size()) + " bytes needs " +
                 std::to_string(count) + " fragments, more than 65535";
        return {};
    }
    std::vector<std::vector<uint8_t>> packets;
    // The header is laid out as index 5-6, count 7-8, entry 9-28 and data from 29. Since 29 + 217
    // = 246 = 256 - 10, a full fragment ends exactly where the signature starts.
    for (size_t index = 0; index < count; index++) {
        std::vector<uint8_t> packet = newPacket(PACKET_TYPE_FILE_DOWNLOAD, file.timestamp);
        putLittleEndian(packet, 5, static_cast<uint32_t>(index), 2);
        putLittleEndian(packet, 7, static_cast<uint32_t>(count), 2);
        // The file entry: type, storage page (0), 24-bit big-endian size, timestamp, name.
        packet[9] = static_cast<uint8_t>(file.type);
        const auto size = static_cast<uint32_t>(file.bytes.size());
        packet[12] = static_cast<uint8_t>(size >> 16);
        packet[13] = static_cast<uint8_t>(size >> 8);
        packet[14] = static_cast<uint8_t>(size);
        putLittleEndian(packet, 15, file.timestamp, 4);
        // A name longer than 10 bytes is cut to 10. A shorter name leaves the remaining bytes
        // zero.
        std::copy_n(file.name.begin(), std::min<size_t>(file.name.size(), FILE_NAME_BYTES),
                    packet.begin() + 19);
        const size_t from = index * TX_FILE_FRAGMENT_BYTES;
        // The last fragment takes the remainder: 500 bytes give fragments of 217, 217 and 66
        // bytes. For an empty file, bytes is 0.
        const size_t bytes = std::min<size_t>(file.bytes.size() - from, TX_FILE_FRAGMENT_BYTES);
        std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes,
                    packet.begin() + 29);
        sign(packet);
        packets.push_back(std::move(packet));
    }
    return packets;
}

std::vector<std::vector<uint8_t>> txSpectrumPackets(const TxSpectrum &spectrum, std::string *error)
{
    const size_t points = spectrum.amplitudes.size();
    const size_t count = partsOf(points, TX_SPECTRUM_PART_BYTES);
    // The index and count are single bytes, so at most 255 parts are allowed, and 255 × 224 =
    // 57120 points. No points is rejected, because partsOf would still return one part.
    if (points == 0 || count > MAX_SPECTRUM_PARTS) {
        *error = "a live measurement has 1 to 57120 points, not " + std::to_string(points);
        return {};
    }
    std::vector<std::vector<uint8_t>> packets;
    for (size_t index = 0; index < count; index++) {
        std::vector<uint8_t> packet = newPacket(PACKET_TYPE_SPECTRUM, spectrum.timestamp);
        // The fields are start 5-8, step 9-12, rbw 13, index 14, count 15, byte count 16-17,
        // uplink serial 18-19 and measurement id 20-21, with amplitudes from 22. Since 22 + 224 =
        // 246, a full part also ends at the signature.
        putLittleEndian(packet, 5, spectrum.startFrequencyHz, 4);
        putLittleEndian(packet, 9, spectrum.stepSizeHz, 4);
        packet[13] = spectrum.rbw;
        packet[14] = static_cast<uint8_t>(index);
        packet[15] = static_cast<uint8_t>(count);
        const size_t from = index * TX_SPECTRUM_PART_BYTES;
        const size_t bytes = std::min<size_t>(points - from, TX_SPECTRUM_PART_BYTES);
        putLittleEndian(packet, 16, static_cast<uint32_t>(bytes), 2);
        putLittleEndian(packet, 18, spectrum.uplinkSerial, 2);
        putLittleEndian(packet, 20, spectrum.measurementId, 2);
        std::copy_n(spectrum.amplitudes.begin() + static_cast<std::ptrdiff_t>(from), bytes,
                    packet.begin() + 22);
        sign(packet);
        packets.push_back(std::move(packet));
    }
    return packets;
}

std::vector<uint8_t> txSpectrumFile(const TxSpectrum &spectrum)
{
    const size_t points = spectrum.amplitudes.size();
    // Nothing is checked here. A measurement with no points gives just the 21-byte header.
    std::vector<uint8_t> file(SPECTRUM_FILE_HEADER_BYTES + points, 0);
    // The stop frequency is the frequency of the last point. For example, 100 points from 1000000
    // Hz in 1000 Hz steps stop at 1099000 Hz; with no points, stop equals start.
    const uint32_t stopHz =
        spectrum.startFrequencyHz +
        static_cast<uint32_t>(points > 0 ? points - 1 : 0) * spectrum.stepSizeHz;
    putLittleEndian(file, 0, spectrum.timestamp, 4);
    putLittleEndian(file, 4, spectrum.startFrequencyHz, 4);
    putLittleEndian(file, 8, stopHz, 4);
    putLittleEndian(file, 12, spectrum.stepSizeHz, 4);
    putLittleEndian(file, 16, spectrum.uplinkSerial, 2);
    putLittleEndian(file, 18, spectrum.measurementId, 2);
    file[20] = spectrum.rbw;
    std::copy(spectrum.amplitudes.begin(), spectrum.amplitudes.end(),
              file.begin() + SPECTRUM_FILE_HEADER_BYTES);
    return file;
}
