// The soft-decision receiver beside the standard one, on streams made by the test transmitter:
// frames whose sync word has wrong bits, sync frames that the standard receiver cannot hear,
// offsets and drift, and the soft values themselves.

#include "downlinkcheck.h"
#include "fec_test_random.h"
#include "fecframe.h"
#include "fskreceivers.h"
#include "fsktransmitter.h"
#include "softfskchannel.h"
#include "softfskreceiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

std::vector<uint8_t> randomPacket(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    return random_bytes(rng, size);
}

// One burst on the air, changed before it is sent.
struct Stream
{
    TxOutput path = TxOutput::Iq;
    int rate = 1250;            // of the burst
    std::vector<uint8_t> frame; // sent
    int expectRate = 1250;      // what the receiver is told to expect
    int expectLength = 333;
    std::vector<int> flippedBits; // indices into the burst's bits (preamble, sync word, frame)
    double offsetHz = 0.0;
    double driftHzPerSecond = 0.0;
    double ebN0Db = INFINITY;
};

// What a receiver handed on: each frame's bytes (the soft receiver's with its symbols).
struct Received
{
    std::vector<std::vector<uint8_t>> frames;
    std::vector<SoftFskFrame> softFrames;
};

Received receive(const Stream &s, TestReceiverKind kind)
{
    TxSettings settings;
    settings.output = s.path;
    settings.offsetHz = s.offsetHz;
    settings.dopplerHzPerSecond = s.driftHzPerSecond;
    settings.ebN0Db = s.ebN0Db;
    settings.trailSeconds = 1.2;
    std::string error;
    TxPlan plan = txPlan({{txModeByName("raw"), s.rate, s.frame}}, settings, &error);
    EXPECT_TRUE(error.empty()) << error;
    for (int bit : s.flippedBits)
        plan.bursts[0].bits[static_cast<size_t>(bit)] ^= 1;
    const TxSignal signal = txRender(plan, settings);

    Received r;
    if (s.path == TxOutput::Audio) {
        AudioTestReceiver sound(kind);
        sound.expect(s.expectRate, s.expectLength);
        sound.receive(txAudioSamples(signal));
        for (const FskPacket &p : sound.packets)
            r.frames.push_back(p.bytes);
        r.softFrames = sound.frames;
    } else {
        SdrTestReceiver sdr(0, kind);
        sdr.expect(s.expectRate, s.expectLength);
        sdr.receive(txIqU8Samples(signal));
        for (const FskPacket &p : sdr.packets)
            r.frames.push_back(p.bytes);
        r.softFrames = sdr.frames;
    }
    for (const SoftFskFrame &f : r.softFrames)
        r.frames.push_back(f.bytes);
    return r;
}

constexpr int PREAMBLE_BITS = 8 * 16; // the transmitter's default preamble
constexpr int SYNC_WORD_FIRST_BIT = PREAMBLE_BITS;
constexpr int FRAME_FIRST_BIT = PREAMBLE_BITS + 16;

// A coded frame (AO-40 short, 1250 bit/s) whose packet decodes from one of the frames received:
// the soft receiver's by their soft symbols, as the packet decoder does.
bool packetReceived(const Received &r, const std::vector<uint8_t> &packet, TestReceiverKind kind)
{
    if (kind == TestReceiverKind::Soft) {
        for (const SoftFskFrame &f : r.softFrames) {
            const std::optional<QByteArray> data =
                decodeSoftFecFrame(1, softSymbolsFrom(f.symbols, f.llrPerStep));
            if (!f.syncFrame && data &&
                *data == QByteArray(reinterpret_cast<const char *>(packet.data()),
                                    static_cast<int>(packet.size())))
                return true;
        }
        return false;
    }
    for (const std::vector<uint8_t> &bytes : r.frames) {
        if (decodeFrame(1, bytes) == packet)
            return true;
    }
    return false;
}

// A sync frame received with the announcement it carries (rate and coded length).
bool announcementReceived(const Received &r, int rate, int length)
{
    for (const std::vector<uint8_t> &bytes : r.frames) {
        int announcedRate = 0, announcedLength = 0;
        if (readAnnouncement(bytes, &announcedRate, &announcedLength) && announcedRate == rate &&
            announcedLength == length)
            return true;
    }
    return false;
}

struct StreamCase
{
    const char *name;
    bool syncFrame; // the burst is a sync frame announcing RA256 at 12500 bit/s
    Stream stream;
    bool standardReceives;
    bool softReceives;
};

class BothReceivers : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(BothReceivers, receiveWhatEachCan)
{
    StreamCase c = GetParam();
    const std::vector<uint8_t> packet = randomPacket(128, 25);
    std::string error;
    c.stream.frame = c.syncFrame ? txSyncFrame(12500, 4)
                                 : txCodedFrame(*txModeByName("ao40short"), packet, &error);
    for (const TestReceiverKind kind : {TestReceiverKind::Standard, TestReceiverKind::Soft}) {
        const Received r = receive(c.stream, kind);
        const bool received =
            c.syncFrame ? announcementReceived(r, 12500, 514) : packetReceived(r, packet, kind);
        const bool soft = kind == TestReceiverKind::Soft;
        EXPECT_EQ(received, soft ? c.softReceives : c.standardReceives)
            << (soft ? "soft decision" : "standard") << ", frames handed on: " << r.frames.size();
    }
}

std::string caseName(const ::testing::TestParamInfo<StreamCase> &info)
{
    return info.param.name;
}

Stream codedFrame(std::vector<int> flipped, TxOutput path = TxOutput::Iq)
{
    Stream s;
    s.path = path;
    s.flippedBits = std::move(flipped);
    return s;
}

Stream syncFrame(std::vector<int> flipped, int expectRate, int expectLength)
{
    Stream s;
    s.expectRate = expectRate;
    s.expectLength = expectLength;
    s.flippedBits = std::move(flipped);
    return s;
}

std::vector<int> bitRange(int first, int count)
{
    std::vector<int> bits;
    for (int i = 0; i < count; i++)
        bits.push_back(first + i);
    return bits;
}

Stream offsetFrame(TxOutput path, double offsetHz, double driftHzPerSecond)
{
    Stream s;
    s.path = path;
    s.offsetHz = offsetHz;
    s.driftHzPerSecond = driftHzPerSecond;
    s.ebN0Db = 14;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    ConstructedStreams, BothReceivers,
    ::testing::Values(
        StreamCase{"cleanFrame", false, codedFrame({}), true, true},
        StreamCase{"syncWordWithOneWrongBit", false, codedFrame({SYNC_WORD_FIRST_BIT + 5}), false,
                   true},
        StreamCase{"syncWordWithTwoWrongBits", false,
                   codedFrame({SYNC_WORD_FIRST_BIT + 2, SYNC_WORD_FIRST_BIT + 11}), false, true},
        StreamCase{"syncWordWithTwoWrongBitsOnTheSoundCard", false,
                   codedFrame({SYNC_WORD_FIRST_BIT, SYNC_WORD_FIRST_BIT + 15}, TxOutput::Audio),
                   false, true},
        StreamCase{"cleanSyncFrame", true, syncFrame({}, 1250, 70), true, true},
        // Its first 16 bits: the sync word before it, all wrong.
        StreamCase{"syncFrameWhoseFirst16BitsAreWrong", true,
                   syncFrame(bitRange(SYNC_WORD_FIRST_BIT, 16), 1250, 70), false, true},
        // The prefix's first 16 bits: the decoder takes up to 200 wrong prefix bits.
        StreamCase{"syncFrameWhosePrefixBeginsWrong", true,
                   syncFrame(bitRange(FRAME_FIRST_BIT, 16), 1250, 70), true, true},
        StreamCase{"syncFrameWhileACodedFrameAt12500IsExpected", true, syncFrame({}, 12500, 514),
                   false, true},
        StreamCase{"offsetAndDriftAtTheStandardReceiversEdge", false,
                   offsetFrame(TxOutput::Iq, 150, 20), true, true},
        StreamCase{"offsetAndDriftAtTheStandardReceiversEdgeOnTheSoundCard", false,
                   offsetFrame(TxOutput::Audio, 180, 20), true, true},
        StreamCase{"offsetBeyondTheStandardReceiversEdge", false, offsetFrame(TxOutput::Iq, 320, 0),
                   false, true}),
    caseName);

// On a clean frame every soft symbol has the sign of its bit and sits near +-64 from the middle
// (one amplitude is 64 steps); the hard bytes are the frame; the LLR scale says the noise is low.
TEST(SoftFskReceiver, cleanFrameSoftValuesHaveTheBitsSignAndScale)
{
    const std::vector<uint8_t> packet = randomPacket(128, 7);
    std::string error;
    Stream s;
    s.frame = txCodedFrame(*txModeByName("ao40short"), packet, &error);
    const Received r = receive(s, TestReceiverKind::Soft);
    const SoftFskFrame *frame = nullptr;
    for (const SoftFskFrame &f : r.softFrames) {
        if (f.bytes == s.frame)
            frame = &f;
    }
    ASSERT_NE(frame, nullptr) << r.softFrames.size() << " frames";
    ASSERT_EQ(frame->symbols.size(), 8 * s.frame.size());
    double sumOfMagnitudes = 0.0;
    for (size_t i = 0; i < frame->symbols.size(); i++) {
        const int bit = s.frame[i / 8] >> (7 - i % 8) & 1;
        const int symbol = frame->symbols[i];
        ASSERT_EQ(symbol >= 128, bit == 1) << "bit " << i;
        sumOfMagnitudes += std::abs(symbol - 127.5);
    }
    const double meanMagnitude = sumOfMagnitudes / static_cast<double>(frame->symbols.size());
    EXPECT_NEAR(meanMagnitude, 64.0, 8.0);
    // Without noise the noise measured is the floor: 5 % of the amplitude.
    EXPECT_NEAR(frame->llrPerStep, 2.0f / (64.0f * 0.05f * 0.05f), 0.1f);
    EXPECT_FALSE(frame->syncFrame);
    EXPECT_EQ(frame->dataRate, 1250);
}

// Levels measured from known bits: the offset between the two kinds, half their distance, the
// spread around them; refused when the values do not separate the kinds.
TEST(SoftFskReceiver, measuresLevelsFromKnownBits)
{
    const float values[] = {3.0f, -1.0f, 2.0f, 0.0f, 3.0f, -1.0f};
    const uint8_t bits[] = {1, 0, 1, 0, 1, 0};
    SoftFrameLevels levels{};
    ASSERT_TRUE(softMeasureLevels(values, bits, 6, &levels));
    EXPECT_NEAR(levels.dc, (8.0 / 3 + -2.0 / 3) / 2, 1e-6);
    EXPECT_NEAR(levels.amplitude, (8.0 / 3 - -2.0 / 3) / 2, 1e-6);
    EXPECT_GT(levels.noise, 0.0f);
    const uint8_t inverted[] = {0, 1, 0, 1, 0, 1};
    EXPECT_FALSE(softMeasureLevels(values, inverted, 6, &levels));
    const uint8_t oneKind[] = {1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(softMeasureLevels(values, oneKind, 6, &levels));
}

// The symbols clamp at 0 and 255 and split at 128; hard bits follow the symbols.
TEST(SoftFskReceiver, symbolsClampAndSplitAtTheMiddle)
{
    const float values[] = {10.0f, -10.0f, 0.0f, -0.001f, 1.0f, -1.0f, 0.5f, -0.5f};
    SoftFskFrame frame;
    softFrameFromValues(values, 8, {0.0f, 1.0f, 0.1f}, &frame);
    EXPECT_EQ(frame.symbols, (std::vector<uint8_t>{255, 0, 128, 127, 192, 64, 160, 96}));
    EXPECT_EQ(frame.bytes, (std::vector<uint8_t>{0b10101010}));
}

// Positions per bit and their lengths: the bit's samples split into nearly equal parts.
TEST(SoftFskChannel, splitsEachBitIntoPositions)
{
    const struct
    {
        int sampleRate, dataRate, positions;
    } cases[] = {{250000, 1250, 8},
                 {250000, 12500, 4},
                 {250000, 50000, 5},
                 {250000, 125000, 2},
                 {42500, 1250, 8}};
    for (const auto &c : cases) {
        SoftFskChannel *channel = softChannelNew(c.sampleRate, c.dataRate);
        ASSERT_NE(channel, nullptr) << c.dataRate;
        EXPECT_EQ(channel->positionsPerBit, c.positions) << c.dataRate;
        EXPECT_EQ(channel->dumpEnd[c.positions - 1], c.sampleRate / c.dataRate);
        int produced = 0;
        float value;
        for (int i = 0; i < 10 * c.sampleRate / c.dataRate; i++)
            produced += softChannelPush(channel, {1.0f, 0.0f}, &value);
        EXPECT_EQ(produced, 10 * c.positions) << c.dataRate;
        softChannelFree(channel);
    }
    EXPECT_EQ(softChannelNew(250000, 3000), nullptr);
    EXPECT_EQ(softChannelNew(250000, 250000), nullptr);
}

// The upper tone gives positive values, the lower negative, of the same size.
TEST(SoftFskChannel, upperToneIsPositiveLowerToneNegative)
{
    constexpr double pi = 3.14159265358979323846;
    for (const double sign : {1.0, -1.0}) {
        SoftFskChannel *channel = softChannelNew(250000, 1250);
        float value = 0.0f, last = 0.0f;
        for (int i = 0; i < 2000; i++) {
            const double phase = sign * pi * 625.0 * 2.0 * i / 250000.0;
            if (softChannelPush(
                    channel,
                    {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))},
                    &value))
                last = value;
        }
        EXPECT_NEAR(last, sign * 200.0 * 200.0, 200.0 * 200.0 * 0.05) << sign;
        softChannelFree(channel);
    }
}

// A data rate or packet length change drops the candidates in flight, like the standard
// receiver; a rate that no lane can take is refused.
TEST(SoftFskReceiver, followsRateAndLength)
{
    SoftFskReceiver receiver(250000, 1250, 70);
    EXPECT_TRUE(receiver.setDataRate(12500));
    EXPECT_FALSE(receiver.setPacketLength(70));
    EXPECT_FALSE(receiver.setPacketLength(514));
    EXPECT_EQ(receiver.packetLength(), 514);
    EXPECT_FALSE(receiver.setDataRate(3000));
    EXPECT_TRUE(receiver.setDataRate(1250));
    EXPECT_EQ(receiver.dataRate(), 1250);
}

} // namespace
