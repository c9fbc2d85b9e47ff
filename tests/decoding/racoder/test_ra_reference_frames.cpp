// Known answers for the repeat-accumulate code. The frames in data/ were encoded by
// tools/fecvectors/ra_reference_frames.py from the code's definition alone (its own LFSR
// permutations, accumulators and byte order; nothing of the decoder or of the test encoder), so
// a wrong LFSR mask, offset or start, accumulator rotation or word order fails here even where
// every round trip through the test encoder passes.

#include "fecreferenceframes.h"
#include "ra_decode_frame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::vector<ReferenceFrame> referenceFrames()
{
    return readReferenceFrames(std::string(RA_REFERENCE_DIR) + "/ra_reference_frames.txt");
}

QByteArray toQByteArray(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}

class RaReferenceFrameTest : public ::testing::TestWithParam<ReferenceFrame>
{
};

TEST_P(RaReferenceFrameTest, decodesToTheKnownData)
{
    const ReferenceFrame &frame = GetParam();
    SCOPED_TRACE(frame.name);
    const RaFrameResult result = ra_decode_frame(toQByteArray(frame.channel));
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.data, toQByteArray(frame.data));
}

std::string caseName(const ::testing::TestParamInfo<ReferenceFrame> &info)
{
    return "frame_" + std::to_string(info.index) + "_" + std::to_string(info.param.data.size()) +
           "_bytes";
}

INSTANTIATE_TEST_SUITE_P(KnownAnswers, RaReferenceFrameTest, ::testing::ValuesIn(referenceFrames()),
                         caseName);

TEST(RaReferenceFile, holdsEveryBlockLength)
{
    std::set<size_t> lengths;
    for (const ReferenceFrame &frame : referenceFrames())
        lengths.insert(frame.data.size());
    EXPECT_EQ(lengths, (std::set<size_t>{128, 256, 512, 1024, 2048}));
}

} // namespace
