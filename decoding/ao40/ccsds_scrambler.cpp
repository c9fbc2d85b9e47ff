/*
 * Builds the CCSDS sequence once, by stepping an eight-bit shift register, and XORs it over byte
 * buffers.
 */
#include "ccsds_scrambler.h"

#include <array>

namespace {

std::array<uint8_t, CCSDS_SCRAMBLER_BYTES> buildSequence()
{
    std::array<uint8_t, CCSDS_SCRAMBLER_BYTES> sequence{};
    unsigned window = 0xFF; // s[n] in bit 0 .. s[n + 7] in bit 7
    for (int n = 0; n < 8 * CCSDS_SCRAMBLER_BYTES; n++) {
        const unsigned bit = window & 1;
        // Bit n goes to bit 7 - n % 8 of byte n / 8, so the first eight bits, all 1, make byte 0
        // equal 0xFF.
        sequence[n / 8] = static_cast<uint8_t>(sequence[n / 8] | bit << (7 - n % 8));
        // Bits 7, 5, 3 and 0 of the window hold s[n + 7], s[n + 5], s[n + 3] and s[n]. Their XOR
        // is s[n + 8], which enters at bit 7.
        const unsigned next = (window >> 7 ^ window >> 5 ^ window >> 3 ^ window) & 1;
        window = window >> 1 | next << 7;
    }
    return sequence;
}

} // namespace

const uint8_t *ccsds_scrambler_sequence()
{
    static const std::array<uint8_t, CCSDS_SCRAMBLER_BYTES> sequence = buildSequence();
    return sequence.data();
}

void ccsds_scramble(uint8_t *bytes, int length)
{
    const uint8_t *sequence = ccsds_scrambler_sequence();
    for (int i = 0; i < length; i++)
        bytes[i] ^= sequence[i];
}
