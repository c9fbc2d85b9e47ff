/*
 * Turns decoded packets into what the transmitter sends: a mode table and a rate table, the sync
 * frame that announces rate and mode, the coded frame of each mode, and the bit sequence of a
 * burst. txCodedFrame sends modes 1 and 2 to the AO-40 encoder and the other non-raw modes to the
 * repeat-accumulate encoder, and passes raw packets through unchanged. AO-40 channel bits, one per
 * byte, are packed here eight to a byte. Both tables are function-local statics, so the pointers
 * that the lookups return stay valid.
 */
#include "downlinkframes.h"

#include "ao40_encoder.h"
#include "ra_encoder.h"

#include <algorithm>

namespace {

const uint8_t SYNC_PREFIX[64] = {
    0x97, 0xFD, 0xD3, 0x7B, 0x0F, 0x1F, 0x6D, 0x08, 0xF7, 0x83, 0x5D, 0x9E, 0x59, 0x82, 0xC0, 0xFD,
    0x1D, 0xCA, 0xAD, 0x3B, 0x5B, 0xEB, 0xD4, 0x93, 0xE1, 0x4A, 0x04, 0xD2, 0x28, 0xDD, 0xF9, 0x01,
    0x53, 0xD2, 0xE6, 0x6C, 0x5B, 0x25, 0x65, 0x31, 0xC5, 0x7C, 0xE7, 0xF1, 0x38, 0x61, 0x2D, 0x5C,
    0x03, 0x3A, 0xC6, 0x88, 0x90, 0xDB, 0x8C, 0x8C, 0x42, 0xF3, 0x51, 0x75, 0x43, 0xA0, 0x83, 0x93};

constexpr uint16_t SYNC_WORD = 0x2DD4;

// The AO-40 synchronisation fields are never read by the receiver; they carry a maximal-length
// sequence (x^7 + x^6 + 1, all ones at the start) as a stand-in.
std::vector<uint8_t> synchronisationBits(size_t count)
{
    // The state starts at 0x7F. Each step outputs bit 0, then shifts left and feeds in bit 6 XOR
    // bit 5. The first outputs are 1 then 0, because the feedback of two set bits is 0 and the
    // shift leaves 0x7E.
    std::vector<uint8_t> bits(count);
    unsigned state = 0x7F;
    for (uint8_t &bit : bits) {
        bit = static_cast<uint8_t>(state & 1);
        const unsigned feedback = ((state >> 6) ^ (state >> 5)) & 1;
        state = ((state << 1) | feedback) & 0x7F;
    }
    return bits;
}

std::vector<uint8_t> packBits(const std::vector<uint8_t> &bits)
{
    // Bit i goes to byte i / 8 at position 7 - i % 8, so the first bit is the most significant.
    // For example, 2664 bits pack into 333 bytes and 5200 into 650, which are the codedBytes in
    // the mode table.
    std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); i++)
        bytes[i / 8] = static_cast<uint8_t>(bytes[i / 8] | (bits[i] & 1) << (7 - i % 8));
    return bytes;
}

void appendBits(std::vector<uint8_t> &bits, unsigned value, int count)
{
    for (int i = count - 1; i >= 0; i--)
        bits.push_back(static_cast<uint8_t>((value >> i) & 1));
}

void appendCode(std::vector<uint8_t> &frame, unsigned value)
{
    // The three bits go out most significant first, so 64 prefix bytes plus 3 plus 3 make the
    // 70-byte frame.
    for (int i = 2; i >= 0; i--)
        frame.push_back((value >> i) & 1 ? 0xFF : 0x00);
}

} // namespace

const std::vector<TxModeInfo> &txModes()
{
    // Each entry holds the name, the mode number, the coded bytes and the data bytes. The lookups
    // return pointers into this vector.
    static const std::vector<TxModeInfo> modes = {
        {"ao40short", 1, 333, 128}, {"ao40", 2, 650, 256},      {"ra128", 3, 260, 128},
        {"ra256", 4, 514, 256},     {"ra512", 5, 1028, 512},    {"ra1024", 6, 2050, 1024},
        {"ra2048", 7, 4100, 2048},  {"raw", TX_RAW_MODE, 0, 0}};
    return modes;
}

const TxModeInfo *txModeByName(const std::string &name)
{
    for (const TxModeInfo &mode : txModes())
        if (name == mode.name)
            return &mode;
    return nullptr;
}

const TxModeInfo *txModeByNumber(int mode)
{
    for (const TxModeInfo &info : txModes())
        if (info.mode == mode)
            return &info;
    return nullptr;
}

const std::vector<int> &txDataRates()
{
    static const std::vector<int> rates = {500, 1250, 2500, 5000, 12500, 25000, 50000, 125000};
    return rates;
}

std::vector<uint8_t> txSyncFrame(int dataRate, int mode)
{
    const std::vector<int> &rates = txDataRates();
    const auto rate = std::find(rates.begin(), rates.end(), dataRate);
    // The position of the rate in the table is its 3-bit code. For example, 12500 is at index 4
    // and is sent as FF 00 00.
    if (rate == rates.end() || mode < 0 || mode > 7)
        return {};
    std::vector<uint8_t> frame(SYNC_PREFIX, SYNC_PREFIX + sizeof SYNC_PREFIX);
    appendCode(frame, static_cast<unsigned>(rate - rates.begin()));
    appendCode(frame, static_cast<unsigned>(mode));
    return frame;
}

std::vector<uint8_t> txCodedFrame(const TxModeInfo &mode, const std::vector<uint8_t> &packet,
                                  std::string *error)
{
    // A raw packet is returned as given. An empty one also sets *error, so the caller sees an
    // empty frame as failure.
    if (mode.mode == TX_RAW_MODE) {
        if (packet.empty())
            *error = "a raw frame needs at least one byte";
        return packet;
    }
    if (packet.size() != static_cast<size_t>(mode.dataBytes)) {
        *error = std::string(mode.name) + " takes packets of exactly " +
                 std::to_string(mode.dataBytes) + " bytes, not " + std::to_string(packet.size());
        return {};
    }
    // Modes 1 and 2 are the AO-40 formats. Every other table entry that reaches default is a
    // repeat-accumulate mode, whose encoder takes the packet as 2k bytes.
    switch (mode.mode) {
    case 1:
        return packBits(ao40short_channel_bits(ao40short_codewords(packet),
                                               synchronisationBits(AO40SHORT_SYNC_SYMBOLS)));
    case 2:
        return packBits(
            ao40_channel_bits(ao40_codewords(packet), synchronisationBits(AO40_ROWS)));
    default:
        return ra_encode_frame(packet);
    }
}

std::vector<uint8_t> txBurstBits(const std::vector<uint8_t> &frame, int preambleBytes)
{
    std::vector<uint8_t> bits;
    // The 32 extra bits are the 16 sync-word bits and the 16 tail bits. A negative preambleBytes
    // adds no preamble.
    bits.reserve(8 * (frame.size() + static_cast<size_t>(std::max(preambleBytes, 0))) + 32);
    for (int i = 0; i < preambleBytes; i++)
        appendBits(bits, 0xAA, 8);
    appendBits(bits, SYNC_WORD, 16);
    for (uint8_t byte : frame)
        appendBits(bits, byte, 8);
    appendBits(bits, 0xAAAA, TX_TAIL_BITS);
    return bits;
}
