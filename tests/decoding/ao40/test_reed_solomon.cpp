// The Reed-Solomon decoder on its own: corrections up to its limit and words it must refuse.

#include "ao40_encoder.h"
#include "fec_test_random.h"
#include "rs_ccsds.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> randomCodeword(std::mt19937 &rng)
{
    std::vector<uint8_t> codeword = random_bytes(rng, RS_CCSDS_CODEWORD_BYTES);
    rs_ccsds_encode(codeword.data(), RS_CCSDS_DATA_BYTES, codeword.data() + RS_CCSDS_DATA_BYTES);
    return codeword;
}

class ReedSolomonErrorCount : public ::testing::TestWithParam<int>
{
};

TEST_P(ReedSolomonErrorCount, correctsAndCountsErrors)
{
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    for (int trial = 0; trial < 20; trial++) {
        const std::vector<uint8_t> sent = randomCodeword(rng);
        std::vector<uint8_t> received = sent;
        for (size_t position : random_positions(rng, received.size(), GetParam()))
            received[position] ^= static_cast<uint8_t>(1 + rng() % 255);
        EXPECT_EQ(rs_ccsds_decode(received.data()), GetParam());
        EXPECT_EQ(received, sent);
    }
}

INSTANTIATE_TEST_SUITE_P(UpToSixteen, ReedSolomonErrorCount, ::testing::Range(0, 17));

TEST(ReedSolomon, leavesUncorrectableWordUntouched)
{
    std::mt19937 rng(7);
    int refused = 0;
    for (int trial = 0; trial < 50; trial++) {
        std::vector<uint8_t> received = randomCodeword(rng);
        for (size_t position : random_positions(rng, received.size(), 17 + trial % 20))
            received[position] ^= static_cast<uint8_t>(1 + rng() % 255);
        const std::vector<uint8_t> before = received;
        if (rs_ccsds_decode(received.data()) == -1) {
            refused++;
            EXPECT_EQ(received, before);
        }
    }
    EXPECT_EQ(refused, 50);
}

// A full-length codeword with one non-zero byte in the part the shortened code leaves out: cut to
// 160 bytes it is one error away from a codeword that was never sent, in the padding.
TEST(ReedSolomon, refusesErrorLocatedInPadding)
{
    std::mt19937 rng(3);
    for (int paddingPosition : {0, 50, RS_CCSDS_PADDING - 1}) {
        std::vector<uint8_t> full(RS_CCSDS_FULL_LENGTH, 0);
        full[paddingPosition] = 0x5A;
        for (int i = RS_CCSDS_PADDING; i < RS_CCSDS_FULL_LENGTH - RS_CCSDS_PARITY_BYTES; i++)
            full[i] = static_cast<uint8_t>(rng());
        rs_ccsds_encode(full.data(), RS_CCSDS_FULL_LENGTH - RS_CCSDS_PARITY_BYTES,
                        full.data() + RS_CCSDS_FULL_LENGTH - RS_CCSDS_PARITY_BYTES);
        std::vector<uint8_t> received(full.begin() + RS_CCSDS_PADDING, full.end());
        const std::vector<uint8_t> before = received;
        EXPECT_EQ(rs_ccsds_decode(received.data()), -1);
        EXPECT_EQ(received, before);
    }
}

} // namespace
