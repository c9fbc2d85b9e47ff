// The shared front-end loop: packets of exactly the length in force, a length change while a
// packet is being gathered, exact bit timing over a long packet on the audio path, and the
// RTL-SDR byte conversion.

#include "fec_test_random.h"
#include "fskreceivers.h"
#include "fsktransmitter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<uint8_t> randomBytes(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    return random_bytes(rng, size);
}

// Two raw 40-byte frames at 12500 bit/s without noise, 50 ms apart.
struct TwoFrames
{
    TxPlan plan;
    std::vector<uint8_t> iq;
};

TwoFrames twoFrames()
{
    TxSettings settings;
    settings.packetGapSeconds = 0.05;
    const TxModeInfo *raw = txModeByName("raw");
    std::string error;
    TwoFrames f;
    f.plan = txPlan({{raw, 12500, randomBytes(40, 1)}, {raw, 12500, randomBytes(40, 2)}},
                    settings, &error);
    f.iq = txIqU8Samples(txRender(f.plan, settings));
    return f;
}

// IQ bytes up to the middle of the first frame.
size_t middleOfFirstFrame(const TwoFrames &f)
{
    const double t = f.plan.bursts[0].syncWordEndSeconds(16) + 20 * 8.0 / 12500;
    return 2 * static_cast<size_t>(t * TX_IQ_SAMPLE_RATE);
}

struct SdrChain
{
    DemodPtr demod{fskDemodNewSdr(0, 12500), fskDemodFree};
    FskPacketGatherer gatherer{40};
    std::vector<FskPacket> packets;

    void push(const std::vector<uint8_t> &iq, size_t from, size_t to)
    {
        gatherer.pushIq8(demod.get(), iq.data() + from, to - from, packets);
    }
};

TEST(Gatherer, deliversEachPacketAtTheLengthInForce)
{
    const TwoFrames f = twoFrames();
    SdrChain run;
    run.push(f.iq, 0, f.iq.size());
    ASSERT_EQ(run.packets.size(), 2u);
    EXPECT_EQ(run.packets[0].bytes, f.plan.bursts[0].frame);
    EXPECT_EQ(run.packets[1].bytes, f.plan.bursts[1].frame);
    // The end position lies within two bits after the frame's last bit.
    const double frameEnd = f.plan.bursts[1].endSeconds() - TX_TAIL_BITS / 12500.0;
    const double end = static_cast<double>(run.packets[1].endSample) / FSK_SDR_SAMPLE_RATE;
    EXPECT_GT(end, frameEnd);
    EXPECT_LT(end, frameEnd + 2.0 / 12500);
}

class LengthChangeWhileGathering : public ::testing::TestWithParam<int>
{
};

// The candidates in flight are dropped: no tail of the first frame comes
// out, and the next frame arrives at the new length.
TEST_P(LengthChangeWhileGathering, dropsThePartialPacket)
{
    const int newLength = GetParam();
    const TwoFrames f = twoFrames();
    SdrChain run;
    const size_t middle = middleOfFirstFrame(f);
    run.push(f.iq, 0, middle);
    ASSERT_GT(run.demod->slicer.inFlight, 0);
    EXPECT_TRUE(run.gatherer.setPacketLength(run.demod.get(), newLength));
    EXPECT_EQ(run.demod->slicer.inFlight, 0);
    run.push(f.iq, middle, f.iq.size());
    ASSERT_EQ(run.packets.size(), 1u);
    ASSERT_EQ(run.packets[0].bytes.size(), static_cast<size_t>(newLength));
    const std::vector<uint8_t> &second = f.plan.bursts[1].frame;
    const size_t common = std::min<size_t>(40, static_cast<size_t>(newLength));
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + static_cast<long>(common),
                           run.packets[0].bytes.begin()));
}

INSTANTIATE_TEST_SUITE_P(ShorterAndLonger, LengthChangeWhileGathering, ::testing::Values(10, 30, 45));

TEST(Gatherer, aLengthChangeWhileHuntingDropsNothing)
{
    const TwoFrames f = twoFrames();
    SdrChain run;
    const size_t beforeFirst = 2 * static_cast<size_t>(0.1 * TX_IQ_SAMPLE_RATE);
    run.push(f.iq, 0, beforeFirst);
    EXPECT_FALSE(run.gatherer.setPacketLength(run.demod.get(), 30));
    EXPECT_FALSE(run.gatherer.setPacketLength(run.demod.get(), 30));
    run.push(f.iq, beforeFirst, f.iq.size());
    ASSERT_EQ(run.packets.size(), 2u);
    EXPECT_EQ(run.packets[0].bytes,
              std::vector<uint8_t>(f.plan.bursts[0].frame.begin(), f.plan.bursts[0].frame.begin() + 30));
}

TEST(Gatherer, iq8BytesAreCentredOn128AndAnOddByteIsIgnored)
{
    SdrChain run;
    ASSERT_TRUE(fskDemodSetDataRate(run.demod.get(), 125000));
    const uint8_t iq[] = {128, 128, 255, 0, 7};
    run.gatherer.pushIq8(run.demod.get(), iq, sizeof iq, run.packets);
    EXPECT_EQ(run.gatherer.samplesPushed(), 2);
    EXPECT_EQ(run.demod->avg.sumRe, 127.0f);
    EXPECT_EQ(run.demod->avg.sumIm, -128.0f);
}

// 1250 bit/s at 44100 Hz is 35.28 samples per bit: a long frame decodes to its last byte only
// if the fractions accumulate in the transmitter and the receiver keeps up over 32800 bits.
TEST(Gatherer, aLongAudioFrameWithFractionalSamplesPerBitArrivesWhole)
{
    TxSettings settings;
    settings.output = TxOutput::Audio;
    std::string error;
    const TxPlan plan = txPlan({{txModeByName("raw"), 1250, randomBytes(4100, 3)}}, settings, &error);
    std::vector<int16_t> samples = txAudioSamples(txRender(plan, settings));
    samples.resize(samples.size() + 44100, 0);
    AudioTestReceiver receiver;
    receiver.expect(1250, 4100);
    receiver.receive(samples);
    ASSERT_EQ(receiver.packets.size(), 1u);
    EXPECT_EQ(receiver.packets[0].bytes, plan.bursts[0].frame);
}

} // namespace
