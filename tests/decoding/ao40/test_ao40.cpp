// Round trips through the test encoder for both AO-40 formats, with the faults the code corrects
// and the ones it reports.

#include "ao40.h"
#include "ao40_encoder.h"
#include "fec_test_random.h"

#include <gtest/gtest.h>

namespace {

// One row per AO-40 format: the suite reads every size and function through GetParam(), so each
// test below runs unchanged for both the long and the short format.
struct Ao40Format
{
    const char *name;
    int dataBytes;
    int syncSymbols;
    int symbols;
    std::vector<Ao40Codeword> (*codewords)(const std::vector<uint8_t> &data);
    std::vector<uint8_t> (*channelBits)(const std::vector<Ao40Codeword> &codewords,
                                        const std::vector<uint8_t> &sync);
    // Fills dataBytes bytes of data and one signed count per codeword in errors; the tests below
    // treat 0 as clean, a positive count as bytes corrected and -1 as a codeword refused.
    void (*decodeRaw)(const uint8_t *symbols, uint8_t *data, int8_t *errors);
    int codewordCount;
};

struct Decoded
{
    std::vector<uint8_t> data;
    std::vector<int8_t> errors;
};

const Ao40Format FORMATS[] = {
    {"long", AO40_DATA_BYTES, AO40_ROWS, AO40_SYMBOLS, ao40_codewords, ao40_channel_bits,
     ao40_decode, AO40_CODEWORDS},
    {"short", AO40SHORT_DATA_BYTES, AO40SHORT_SYNC_SYMBOLS, AO40SHORT_SYMBOLS, ao40short_codewords,
     ao40short_channel_bits, ao40short_decode, AO40SHORT_CODEWORDS},
};

class Ao40Test : public ::testing::TestWithParam<Ao40Format>
{
protected:
    // A fixed seed makes every run draw the same blocks, sync symbols and faults, while sharing
    // one engine across a test keeps successive draws different.
    std::mt19937 rng{12345};

    std::vector<uint8_t> randomSync() { return random_bytes(rng, GetParam().syncSymbols, 1); }

    // Turns channel bits into the symbols decodeRaw takes, with both output buffers sized from the
    // format so the decoder writes exactly dataBytes and codewordCount entries.
    Decoded decode(const std::vector<uint8_t> &bits)
    {
        const std::vector<uint8_t> symbols = symbols_from_bits(bits);
        Decoded out{std::vector<uint8_t>(GetParam().dataBytes),
                    std::vector<int8_t>(GetParam().codewordCount)};
        GetParam().decodeRaw(symbols.data(), out.data.data(), out.errors.data());
        return out;
    }

    // Each call draws a fresh sync, so every round trip also shows that the sync symbols play no
    // part in decoding.
    std::vector<uint8_t> encode(const std::vector<uint8_t> &data)
    {
        return GetParam().channelBits(GetParam().codewords(data), randomSync());
    }
};

TEST_P(Ao40Test, roundTripsRandomBlocks)
{
    for (int block = 0; block < 10; block++) {
        const std::vector<uint8_t> data = random_bytes(rng, GetParam().dataBytes);
        const Decoded decoded = decode(encode(data));
        EXPECT_EQ(decoded.data, data);
        EXPECT_EQ(decoded.errors, std::vector<int8_t>(GetParam().codewordCount, 0));
    }
}

TEST_P(Ao40Test, ignoresSynchronisationSymbols)
{
    const std::vector<uint8_t> data = random_bytes(rng, GetParam().dataBytes);
    const std::vector<Ao40Codeword> codewords = GetParam().codewords(data);
    const std::vector<uint8_t> zeros(GetParam().syncSymbols, 0), ones(GetParam().syncSymbols, 1);
    // The all-zero sync gives the reference; all-one and random syncs must reproduce its data and
    // counts exactly, and the last check ties the reference itself to the sent data.
    const Decoded reference = decode(GetParam().channelBits(codewords, zeros));
    for (const std::vector<uint8_t> &sync : {ones, randomSync(), randomSync()}) {
        const Decoded decoded = decode(GetParam().channelBits(codewords, sync));
        EXPECT_EQ(decoded.data, reference.data);
        EXPECT_EQ(decoded.errors, reference.errors);
    }
    EXPECT_EQ(reference.data, data);
}

// Byte errors placed in the first codeword after the convolutional stage.
struct ByteErrorCase
{
    int wrongBytes;
    // Count expected for codeword 0: the number of changed bytes up to 16, then -1 with the data
    // no longer matching once a 17th byte is wrong.
    int expectedCount;
    bool dataIntact;
};

TEST_P(Ao40Test, countsOrRejectsReedSolomonByteErrors)
{
    for (const ByteErrorCase c : {ByteErrorCase{1, 1, true}, ByteErrorCase{16, 16, true},
                                  ByteErrorCase{17, -1, false}}) {
        SCOPED_TRACE(c.wrongBytes);
        const std::vector<uint8_t> data = random_bytes(rng, GetParam().dataBytes);
        std::vector<Ao40Codeword> codewords = GetParam().codewords(data);
        // XOR with 1 + rng() % 255 lies in 1..255, never 0, so each chosen byte really changes.
        for (size_t position : random_positions(rng, RS_CCSDS_CODEWORD_BYTES, c.wrongBytes))
            codewords[0][position] ^= static_cast<uint8_t>(1 + rng() % 255);
        const Decoded decoded = decode(GetParam().channelBits(codewords, randomSync()));
        EXPECT_EQ(decoded.errors[0], c.expectedCount);
        // Only codeword 0 was touched, so every other codeword must report no corrections.
        for (int i = 1; i < GetParam().codewordCount; i++)
            EXPECT_EQ(decoded.errors[i], 0);
        EXPECT_EQ(decoded.data == data, c.dataIntact);
    }
}

TEST_P(Ao40Test, correctsScatteredChannelBitErrors)
{
    // Each channel bit flips independently with probability 0.02; the ASSERT_GT below makes sure a
    // block with no flips cannot pass unnoticed.
    constexpr double BIT_ERROR_RATE = 0.02;
    std::bernoulli_distribution flip(BIT_ERROR_RATE);
    for (int block = 0; block < 10; block++) {
        const std::vector<uint8_t> data = random_bytes(rng, GetParam().dataBytes);
        std::vector<uint8_t> bits = encode(data);
        int flipped = 0;
        for (uint8_t &bit : bits) {
            if (flip(rng)) {
                bit ^= 1;
                flipped++;
            }
        }
        ASSERT_GT(flipped, 0);
        const Decoded decoded = decode(bits);
        EXPECT_EQ(decoded.data, data);
        // Counts are only required to be non-negative: scattered bit errors may or may not leave
        // byte errors behind for Reed-Solomon to count, but none may be refused.
        for (int8_t count : decoded.errors)
            EXPECT_GE(count, 0);
    }
}

// Suffixes each test name with the format's name, e.g.
// "Formats/Ao40Test.roundTripsRandomBlocks/long".
std::string paramName(const ::testing::TestParamInfo<Ao40Format> &param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, Ao40Test, ::testing::ValuesIn(FORMATS),
                         paramName);

} // namespace
