// Known answers for both AO-40 formats. The frames in data/ were built by
// tools/fecvectors/ao40_reference_frames.py with Debian's libfec as the reference (Reed-Solomon
// parity from its encode_rs_8, the convolutional code from fec.h's generators and parity table)
// and the scrambler and interleavers written from their definitions; libfec's own Viterbi and
// Reed-Solomon decoders gave the same data and counts. Nothing of the decoders or of the test
// encoders went into them, so a wrong generator root, field polynomial, scrambler, interleaver
// order or convolutional convention fails here even where every round trip passes.

#include "ao40.h"
#include "fecreferenceframes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Ao40Format
{
    const char *name;
    const char *file;
    size_t channelBytes;
    size_t dataBytes;
    size_t codewords;
    void (*decode)(const uint8_t *symbols, uint8_t *data, int8_t *errors);
};

const Ao40Format LONG_FORMAT{
    "long", "ao40_long_reference_frames.txt", 650, AO40_DATA_BYTES, AO40_CODEWORDS, ao40_decode};
const Ao40Format SHORT_FORMAT{"short",
                              "ao40_short_reference_frames.txt",
                              333,
                              AO40SHORT_DATA_BYTES,
                              AO40SHORT_CODEWORDS,
                              ao40short_decode};

struct Ao40Case
{
    const Ao40Format *format;
    ReferenceFrame frame;
};

std::vector<ReferenceFrame> framesOf(const Ao40Format &format)
{
    return readReferenceFrames(std::string(AO40_REFERENCE_DIR) + "/" + format.file);
}

std::vector<Ao40Case> allCases()
{
    std::vector<Ao40Case> cases;
    for (const Ao40Format *format : {&LONG_FORMAT, &SHORT_FORMAT}) {
        for (ReferenceFrame &frame : framesOf(*format))
            cases.push_back({format, std::move(frame)});
    }
    return cases;
}

// One hard symbol per channel bit, most significant bit of each byte first, as the packet
// decoder hands them over: 0 for a 0 bit, 255 for a 1 bit.
std::vector<uint8_t> hardSymbols(const std::vector<uint8_t> &bytes)
{
    std::vector<uint8_t> symbols;
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; bit--)
            symbols.push_back((byte >> bit) & 1 ? 255 : 0);
    }
    return symbols;
}

class Ao40ReferenceFrameTest : public ::testing::TestWithParam<Ao40Case>
{
};

TEST_P(Ao40ReferenceFrameTest, decodesToTheKnownDataAndErrorCounts)
{
    const Ao40Format &format = *GetParam().format;
    const ReferenceFrame &frame = GetParam().frame;
    SCOPED_TRACE(frame.name);
    ASSERT_EQ(frame.channel.size(), format.channelBytes);
    ASSERT_EQ(frame.data.size(), format.dataBytes);
    const std::vector<uint8_t> symbols = hardSymbols(frame.channel);
    std::vector<uint8_t> data(format.dataBytes);
    std::vector<int8_t> errors(format.codewords);
    format.decode(symbols.data(), data.data(), errors.data());
    EXPECT_EQ(data, frame.data);
    EXPECT_EQ(std::vector<int>(errors.begin(), errors.end()), frame.errors);
}

std::string caseName(const ::testing::TestParamInfo<Ao40Case> &info)
{
    return std::string(info.param.format->name) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(KnownAnswers, Ao40ReferenceFrameTest, ::testing::ValuesIn(allCases()),
                         caseName);

// The files hold clean frames and frames with channel errors corrected, counted and refused.
TEST(Ao40ReferenceFiles, holdCleanCorrectedAndRefusedFramesOfBothFormats)
{
    for (const Ao40Format *format : {&LONG_FORMAT, &SHORT_FORMAT}) {
        SCOPED_TRACE(format->name);
        bool clean = false, corrected = false, refused = false;
        for (const ReferenceFrame &frame : framesOf(*format)) {
            ASSERT_EQ(frame.errors.size(), format->codewords) << frame.name;
            for (int count : frame.errors) {
                clean |= count == 0;
                corrected |= count > 0;
                refused |= count < 0;
            }
        }
        EXPECT_TRUE(clean);
        EXPECT_TRUE(corrected);
        EXPECT_TRUE(refused);
    }
}

} // namespace
