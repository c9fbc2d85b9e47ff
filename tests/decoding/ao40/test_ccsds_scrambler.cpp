/*
 * Checks the CCSDS scrambler against its sequence: the first sixteen bytes against known values,
 * the 255-bit period across the whole stored sequence, and that applying ccsds_scramble twice
 * gives back the input.
 */
#include "ccsds_scrambler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CcsdsScrambler, sequenceStartsWithKnownBytes)
{
    const std::vector<uint8_t> expected = {0xFF, 0x48, 0x0E, 0xC0, 0x9A, 0x0D, 0x70, 0xBC,
                                           0x8E, 0x2C, 0x93, 0xAD, 0xA7, 0xB7, 0x46, 0xCE};
    const uint8_t *sequence = ccsds_scrambler_sequence();
    EXPECT_EQ(std::vector<uint8_t>(sequence, sequence + expected.size()), expected);
}

// The period of the 8-bit generator is 255 bits, so bit n + 255 repeats bit n.
TEST(CcsdsScrambler, sequenceRepeatsAfter255Bits)
{
    const uint8_t *sequence = ccsds_scrambler_sequence();
    // Bits are read most significant first: bit n is bit 7 - n % 8 of byte n / 8, so n = 9 is bit
    // 6 of byte 1.
    const auto bit = [&](int n) { return sequence[n / 8] >> (7 - n % 8) & 1; };
    for (int n = 0; n + 255 < 8 * CCSDS_SCRAMBLER_BYTES; n++)
        ASSERT_EQ(bit(n), bit(n + 255)) << n;
}

TEST(CcsdsScrambler, scramblingTwiceRestoresBytes)
{
    std::vector<uint8_t> bytes(CCSDS_SCRAMBLER_BYTES);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> original = bytes;
    ccsds_scramble(bytes.data(), CCSDS_SCRAMBLER_BYTES);
    EXPECT_NE(bytes, original);
    ccsds_scramble(bytes.data(), CCSDS_SCRAMBLER_BYTES);
    EXPECT_EQ(bytes, original);
}

} // namespace
