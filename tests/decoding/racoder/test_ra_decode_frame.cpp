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
