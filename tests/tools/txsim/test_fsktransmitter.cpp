// The test transmitter itself: sync frame layout, coded frames, burst bits, tone frequencies and
// continuous phase, the Eb/N0 definition, sample formats and the WAV file.

#include "downlinkcheck.h"
#include "fsktransmitter.h"
#include "txfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Each three-bit code becomes three whole bytes after the 64-byte prefix, 0xFF for a one and 0x00
// for a zero, most significant bit first. For example, 125000 with mode 7 gives 111 111, so six
// 0xFF bytes. 500 with mode 1 gives 000 001, so five zero bytes and then 0xFF. A rate that has no
// code, 9600 here, gives an empty frame.
TEST(SyncFrame, prefixThenRateAndModeCodesAsWholeBytes)
{
    const std::vector<uint8_t> frame = txSyncFrame(12500, 4); // rate code 4, mode 4: 100, 100
    ASSERT_EQ(frame.size(), 70u);
    EXPECT_EQ(frame[0], 0x97);
    EXPECT_EQ(frame[1], 0xFD);
    EXPECT_EQ(frame[63], 0x93);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 64, frame.end()),
              (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00}));
    const std::vector<uint8_t> fastest = txSyncFrame(125000, 7);
    EXPECT_EQ(std::vector<uint8_t>(fastest.begin() + 64, fastest.end()),
              std::vector<uint8_t>(6, 0xFF));
    const std::vector<uint8_t> slowest = txSyncFrame(500, 1);
    EXPECT_EQ(std::vector<uint8_t>(slowest.begin() + 64, slowest.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xFF}));
    EXPECT_TRUE(txSyncFrame(9600, 1).empty());
}

// Parameterised by a mode name that txModeByName looks up.
class CodedFrame : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CodedFrame, hasTheModesLengthAndDecodesToThePacket)
{
    const TxModeInfo *mode = txModeByName(GetParam());
    ASSERT_NE(mode, nullptr);
    std::vector<uint8_t> packet(static_cast<size_t>(mode->dataBytes));
    for (size_t i = 0; i < packet.size(); i++)
        packet[i] = static_cast<uint8_t>(i * 7 + 3);
    std::string error;
    const std::vector<uint8_t> frame = txCodedFrame(*mode, packet, &error);
    ASSERT_EQ(frame.size(), static_cast<size_t>(mode->codedBytes)) << error;
    // decodeFrame is the receiving side's decoder, so this round trip checks the encoding against
    // the decoder rather than against stored bytes.
    EXPECT_EQ(decodeFrame(mode->mode, frame), packet);

    // A packet one byte short of dataBytes must be refused with an empty frame, and the error must
    // say that the length has to be exact.
    packet.pop_back();
    EXPECT_TRUE(txCodedFrame(*mode, packet, &error).empty());
    EXPECT_NE(error.find("exactly"), std::string::npos);
}

// Covers the coded modes only; "raw" has no coding and is used by the modulation tests instead.
INSTANTIATE_TEST_SUITE_P(EveryMode, CodedFrame,
                         ::testing::Values("ao40short", "ao40", "ra128", "ra256", "ra512",
                                           "ra1024", "ra2048"));

TEST(Burst, preambleSyncWordFrameAndTail)
{
    // The expected bits are two 0xAA bytes, then the sync word 0x2DD4, then the frame bytes most
    // significant bit first, then two more 0xAA bytes.
    const std::vector<uint8_t> bits = txBurstBits({0x0A, 0xFF}, 2);
    const std::vector<uint8_t> expected = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, // 0xAA 0xAA
                                           0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, // 0x2DD4
                                           0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, // 0x0A 0xFF
                                           1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(bits, expected);
}

TEST(Plan, syncFrameGapThenCodedFrame)
{
    TxSettings settings;
    settings.leadSeconds = 0.5;
    settings.syncGapSeconds = 0.25;
    std::string error;
    const TxPlan plan =
        txPlan({{txModeByName("ra128"), 5000, std::vector<uint8_t>(128, 1)}}, settings, &error);
    ASSERT_EQ(plan.bursts.size(), 2u);
    EXPECT_TRUE(plan.bursts[0].isSyncFrame);
    // The sync frame is sent at 1250 bit/s even though the data goes at 5000.
    EXPECT_EQ(plan.bursts[0].dataRate, 1250);
    EXPECT_DOUBLE_EQ(plan.bursts[0].startSeconds, 0.5);
    // 16 preamble bytes, 2 sync bytes, 70 frame bytes and 2 tail bytes at 1250 bit/s.
    EXPECT_DOUBLE_EQ(plan.bursts[0].endSeconds(), 0.5 + 90 * 8 / 1250.0);
    // The coded frame starts syncGapSeconds after the sync frame ends: 0.5 + 0.576 + 0.25 = 1.326
    // s.
    EXPECT_DOUBLE_EQ(plan.bursts[1].startSeconds, plan.bursts[0].endSeconds() + 0.25);
    EXPECT_EQ(plan.bursts[1].dataRate, 5000);
    EXPECT_EQ(plan.referenceRate, 5000);
    // 4800 bit/s is not an accepted rate, so the whole plan comes out with no bursts.
    EXPECT_TRUE(txPlan({{txModeByName("ra128"), 4800, std::vector<uint8_t>(128, 1)}}, settings,
                       &error)
                    .bursts.empty());
}

// The parts of one transmission: one sync frame, then each coded frame a packet gap after the one
// before.
TEST(Plan, packetsNotAnnouncedFollowWithoutSyncFrame)
{
    TxSettings settings;
    settings.packetGapSeconds = 0.3;
    std::string error;
    const std::vector<uint8_t> part(256, 7);
    const TxModeInfo *ao40 = txModeByName("ao40");
    const TxPlan plan =
        txPlan({{ao40, 12500, part}, {ao40, 12500, part, false}, {ao40, 12500, part, false}},
               settings, &error);
    ASSERT_EQ(plan.bursts.size(), 4u);
    EXPECT_TRUE(plan.bursts[0].isSyncFrame);
    // The loop starts at burst 2 because burst 1 follows the sync frame after the sync gap, not
    // after the packet gap.
    for (size_t i = 2; i < 4; i++) {
        EXPECT_FALSE(plan.bursts[i].isSyncFrame);
        EXPECT_DOUBLE_EQ(plan.bursts[i].startSeconds, plan.bursts[i - 1].endSeconds() + 0.3);
    }
}

// All-ones then all-zeros bytes: the tones sit at offset +- h R / 2, the amplitude is one and the
// phase never jumps.
TEST(Modulation, tonesAtHalfTheRateAroundTheOffsetWithContinuousPhase)
{
    TxSettings settings;
    settings.offsetHz = 1000;
    settings.leadSeconds = 0;
    std::string error;
    std::vector<uint8_t> frame(100, 0xFF);
    frame.insert(frame.end(), 100, 0x00);
    // With the raw mode the 200 bytes go out unchanged, so the bit values and their timing are
    // known exactly.
    const TxPlan plan = txPlan({{txModeByName("raw"), 5000, frame}}, settings, &error);
    const TxSignal signal = txRender(plan, settings);
    auto sample = [&signal](size_t n) {
        return std::complex<double>(signal.values[2 * n], signal.values[2 * n + 1]);
    };
    auto frequencyAt = [&](double t) {
        const size_t n = static_cast<size_t>(t * TX_IQ_SAMPLE_RATE);
        // The phase turn from one sample to the next, divided by 2π and multiplied by the sample
        // rate, gives the instantaneous frequency in Hz.
        return std::arg(sample(n + 1) * std::conj(sample(n))) * TX_IQ_SAMPLE_RATE / (2 * M_PI);
    };
    // 800 bits of ones (0.16 s), then 800 bits of zeros.
    const double start = plan.bursts[0].syncWordEndSeconds(16);
    // 0.08 s into the ones is the middle of their 0.16 s run, well clear of any transition. With
    // an offset of 1000 Hz and half of 5000 bit/s, the tone is at 3500 Hz.
    EXPECT_NEAR(frequencyAt(start + 0.08), 1000 + 2500, 1.0);
    EXPECT_NEAR(frequencyAt(start + 0.24), 1000 - 2500, 1.0);
    double largestStep = 0;
    const size_t end = static_cast<size_t>(plan.bursts[0].endSeconds() * TX_IQ_SAMPLE_RATE);
    for (size_t n = 0; n + 1 < end; n++) {
        // No noise is set, so each sample must lie on the unit circle.
        EXPECT_NEAR(std::abs(sample(n)), 1.0, 1e-5);
        largestStep = std::max(largestStep, std::abs(sample(n + 1) - sample(n)));
    }
    // The fastest tone, 3500 Hz, turns by 0.088 rad per sample.
    EXPECT_LT(largestStep, 2 * std::sin(M_PI * 3500 / TX_IQ_SAMPLE_RATE) + 1e-4);
}

// Parameterised by output kind, because IQ and audio have different noise formulas.
class NoiseLevel : public ::testing::TestWithParam<TxOutput>
{
};

// Eb/N0 = A^2 fs / (2 s^2 R) for IQ and A^2 fs / (4 s^2 R) for audio, with A = 1.
TEST_P(NoiseLevel, followsTheEbN0Definition)
{
    TxSettings settings;
    settings.output = GetParam();
    settings.ebN0Db = 10;
    settings.leadSeconds = 2;
    std::string error;
    const TxPlan plan =
        txPlan({{txModeByName("raw"), 12500, std::vector<uint8_t>(4, 0)}}, settings, &error);
    const TxSignal signal = txRender(plan, settings);
    // The burst starts after a 2 s lead, so the first 1.5 s of values hold noise only. The mean of
    // their squares is the noise power.
    const size_t noiseOnly = static_cast<size_t>(1.5 * signal.sampleRate);
    double power = 0;
    for (size_t i = 0; i < noiseOnly; i++)
        power += static_cast<double>(signal.values[i]) * signal.values[i];
    // With Eb/N0 at 10 dB, that is 10 as a ratio. At 12500 bit/s, IQ expects fs / 250000 and audio
    // expects fs / 500000.
    const double expected = signal.sampleRate / ((GetParam() == TxOutput::Iq ? 2 : 4) * 12500 * 10.0);
    EXPECT_NEAR(power / static_cast<double>(noiseOnly), expected, 0.02 * expected);
}

INSTANTIATE_TEST_SUITE_P(BothOutputs, NoiseLevel, ::testing::Values(TxOutput::Iq, TxOutput::Audio));

TEST(Formats, levelsAreAQuarterOfFullScale)
{
    TxSignal signal{TxOutput::Iq, TX_IQ_SAMPLE_RATE, {0.0f, 1.0f, -1.0f, 100.0f}, 2.0};
    // 1.0 lands 15 steps above the midpoint 128, and -1.0 lands 16 below it. The value 100 is far
    // out of range and is clipped to 255.
    EXPECT_EQ(txIqU8Samples(signal), (std::vector<uint8_t>{128, 143, 112, 255}));
    const std::vector<float> f32 = txIqF32Samples(signal);
    // 0.125 is one eighth of full scale. The same value is 4096 of 32768 in the audio test, and
    // the out-of-range sample clips to 1.0 and 32767.
    EXPECT_FLOAT_EQ(f32[1], 0.125f);
    EXPECT_FLOAT_EQ(f32[3], 1.0f);
    signal.output = TxOutput::Audio;
    EXPECT_EQ(txAudioSamples(signal), (std::vector<int16_t>{0, 4096, -4096, 32767}));
}

// A folder of this test's own in the temporary folder, removed with everything in it: test runs
// of several build trees at once write there side by side.
class PrivateTempDir
{
public:
    PrivateTempDir()
    {
        std::string pattern = ::testing::TempDir() + "txsim_test_XXXXXX";
        // mkdtemp replaces the XXXXXX in place and returns null when it fails, so m_path stays
        // empty in that case.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~PrivateTempDir()
    {
        if (!m_path.empty())
            std::filesystem::remove_all(m_path);
    }
    // Copying is deleted so that remove_all runs only once for each folder that was made.
    PrivateTempDir(const PrivateTempDir &) = delete;
    PrivateTempDir &operator=(const PrivateTempDir &) = delete;

    // Empty when the folder could not be made.
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

TEST(Files, wavHeaderSaysPcmMono44100Hz16Bit)
{
    const PrivateTempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.path() + "/test.wav";
    std::string error;
    // Three 16-bit samples give 6 data bytes, so the RIFF size is 36 + 6 = 42. Each sample is
    // written little-endian: 1 as 01 00, -2 as FE FF, and 300 as 2C 01.
    ASSERT_TRUE(txWriteWav(path, {1, -2, 300}, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0,
        1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 6, 0, 0, 0,
        1, 0, 0xFE, 0xFF, 0x2C, 0x01};
    EXPECT_EQ(bytes, expected);
    // A path inside a folder that does not exist cannot be opened, so the write must return false
    // and report "cannot open".
    EXPECT_FALSE(txWriteWav("/nonexistent-folder/x.wav", {1}, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

} // namespace
