// The repeat-accumulate frame entry: round trips through the test encoder, channel errors and
// the frames it must refuse.

#include "fec_test_random.h"
#include "ra_decode_frame.h"
#include "ra_encoder.h"

#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

QByteArray toQByteArray(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}

struct FrameCase
{
    int dataBytes;
    int frameBytes;
};

class RaFrameTest : public ::testing::TestWithParam<FrameCase>
{
protected:
    std::mt19937 rng{static_cast<unsigned>(GetParam().dataBytes)};
};

TEST_P(RaFrameTest, roundTripsRandomBlocks)
{
    for (int block = 0; block < 3; block++) {
        const std::vector<uint8_t> data = random_bytes(rng, GetParam().dataBytes);
        const std::vector<uint8_t> frame = ra_encode_frame(data);
        ASSERT_EQ(static_cast<int>(frame.size()), GetParam().frameBytes);
        const RaFrameResult result = ra_decode_frame(toQByteArray(frame));
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(result.data, toQByteArray(data));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaFrameTest,
                         ::testing::Values(FrameCase{128, 260}, FrameCase{256, 514},
                                           FrameCase{512, 1028}, FrameCase{1024, 2050},
                                           FrameCase{2048, 4100}));

class RaChannelErrorTest : public ::testing::TestWithParam<int>
{
};

TEST_P(RaChannelErrorTest, correctsAFewPerCentOfBitErrors)
{
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    for (int block = 0; block < 10; block++) {
        const std::vector<uint8_t> data = random_bytes(rng, GetParam());
        std::vector<uint8_t> frame = ra_encode_frame(data);
        const size_t bits = 8 * frame.size(), wrong = bits * 3 / 100;
        for (size_t bit : random_positions(rng, bits, wrong))
            frame[bit / 8] ^= static_cast<uint8_t>(1u << bit % 8);
        EXPECT_EQ(ra_decode_frame(toQByteArray(frame)).data, toQByteArray(data)) << block;
    }
}

INSTANTIATE_TEST_SUITE_P(DataBytes, RaChannelErrorTest, ::testing::Values(128, 256));

QStringList warnings;

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

struct RefusedCase
{
    int frameBytes;
    const char *warning;
};

class RaRefusedFrameTest : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RaRefusedFrameTest, warnsAndFailsWithEmptyData)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    const RaFrameResult result = ra_decode_frame(QByteArray(GetParam().frameBytes, '\x5A'));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.data.isEmpty());
    EXPECT_EQ(warnings, QStringList{QString::fromLatin1(GetParam().warning)});
}

// One byte more than the 128-byte block's frame; frames too short or too long for any
// configuration are compared with the nearest one (k = 4 or k = 2048).
INSTANTIATE_TEST_SUITE_P(
    Sizes, RaRefusedFrameTest,
    ::testing::Values(
        RefusedCase{261, "mismatching packet size for racoder: expected: 260 actual: 261"},
        RefusedCase{0, "mismatching packet size for racoder: expected: 20 actual: 0"},
        RefusedCase{15, "mismatching packet size for racoder: expected: 20 actual: 15"},
        RefusedCase{16384, "mismatching packet size for racoder: expected: 8194 actual: 16384"}));

} // namespace

namespace {

// Log-likelihood ratios of a frame's bits in the decoder's order (bit j of word i at 16 i + j),
// +-magnitude, with Gaussian noise of the given deviation.
std::vector<float> frameLlr(const std::vector<uint8_t> &frame, float magnitude, float noise,
                            std::mt19937 &rng)
{
    std::normal_distribution<float> gauss(0.0f, noise);
    std::vector<float> llr(8 * frame.size());
    for (size_t i = 0; i < llr.size(); i++) {
        const int bit = frame[i / 8] >> (i % 8) & 1; // byte 2w holds bits 0..7 of word w
        llr[i] = (bit ? -magnitude : magnitude) + (noise > 0 ? gauss(rng) : 0.0f);
    }
    return llr;
}

class RaCheckedFrameTest : public ::testing::TestWithParam<FrameCase>
{
protected:
    std::mt19937 rng{static_cast<unsigned>(GetParam().frameBytes)};
};

// A codeword decoded from its own soft values, clean or in noise the code corrects, satisfies
// every parity check.
TEST_P(RaCheckedFrameTest, acceptsCodewordsItCorrects)
{
    for (const float noise : {0.0f, 0.5f}) {
        const std::vector<uint8_t> data = random_bytes(rng, GetParam().dataBytes);
        const std::vector<uint8_t> frame = ra_encode_frame(data);
        const RaFrameResult result =
            ra_decode_checked_frame(GetParam().frameBytes, frameLlr(frame, 1.0f, noise, rng));
        EXPECT_FALSE(result.failed) << noise;
        EXPECT_EQ(result.data, toQByteArray(data)) << noise;
    }
}

// Noise alone decodes to some word, which the parity checks refuse; so does a codeword buried
// in noise far beyond what the code corrects.
TEST_P(RaCheckedFrameTest, refusesWhatIsNoCodeword)
{
    for (int attempt = 0; attempt < 20; attempt++) {
        const std::vector<uint8_t> noise = random_bytes(rng, GetParam().frameBytes);
        EXPECT_TRUE(
            ra_decode_checked_frame(GetParam().frameBytes, frameLlr(noise, 0.2f, 1.0f, rng)).failed)
            << attempt;
    }
    const std::vector<uint8_t> frame = ra_encode_frame(random_bytes(rng, GetParam().dataBytes));
    EXPECT_TRUE(
        ra_decode_checked_frame(GetParam().frameBytes, frameLlr(frame, 0.3f, 1.0f, rng)).failed);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaCheckedFrameTest,
                         ::testing::Values(FrameCase{128, 260}, FrameCase{256, 514},
                                           FrameCase{2048, 4100}));

// A frame size the code does not have is refused as by the hard entry.
TEST(RaCheckedFrame, refusesSizesTheCodeDoesNotHave)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    const RaFrameResult result = ra_decode_checked_frame(261, std::vector<float>(8 * 261, 1.0f));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(warnings.size(), 1);
}

} // namespace
