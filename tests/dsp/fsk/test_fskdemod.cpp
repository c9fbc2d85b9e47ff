// The demodulator's steps one by one: oscillator tables and sign conventions, the moving sum, the
// decimator at every rate, the discriminator, the slicer's sync search and the audio blocks.

#include "fskaudiofeeder.h"
#include "fskdemod.h"
#include "fskpacketgatherer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

namespace {

using Demod = std::unique_ptr<FskDemod, decltype(&fskDemodFree)>;

// Wraps fskDemodNewSdr in a unique_ptr with fskDemodFree as its deleter, so each test's
// demodulator is freed even when an ASSERT returns early; df is the oscillator correction in hertz
// and rate the data rate in bit/s.
Demod sdr(int df, int rate)
{
    return Demod(fskDemodNewSdr(df, rate), fskDemodFree);
}

// The same ownership for the audio demodulator, which takes no arguments: the audio test below
// reads back its fixed 1500 Hz correction and 34 samples per bit.
Demod audio()
{
    return Demod(fskDemodNewAudio(), fskDemodFree);
}

// --- oscillator -------------------------------------------------------------------------------

TEST(Cnco, zeroCorrectionMultipliesByOneMinusZero)
{
    const Demod d = sdr(0, 1250);
    // The table holds one full turn in 250000 entries, and the phase advances by step entries per
    // sample. A step of N therefore gives N Hz at the 250000 Hz rate that CncoShift uses.
    EXPECT_EQ(d->cnco.length, 250000);
    EXPECT_EQ(d->cnco.step, 0);
    EXPECT_EQ(d->cnco.table[0].re, 1.0f);
    EXPECT_EQ(d->cnco.table[0].im, 0.0f);
    // EXPECT_EQ treats -0 and +0 as equal, so the sign bit is what shows that the imaginary column
    // is built from -sin.
    EXPECT_TRUE(std::signbit(d->cnco.table[0].im)); // the -sin table: -0
    // A quarter period into the table: (cos, -sin) of pi/2.
    EXPECT_NEAR(d->cnco.table[62500].im, -1.0f, 1e-6f);
    // With step 0 the phase never moves, so every sample meets entry 0, (1, -0). Exact float
    // equality shows that this path adds no rounding.
    for (int n = 0; n < 1000; n++) {
        const FskComplex x = {0.25f * static_cast<float>(n), -3.0f};
        const FskComplex y = cncoMix(d.get(), x);
        EXPECT_EQ(y.re, x.re);
        EXPECT_EQ(y.im, x.im);
    }
}

// Parameterised by the correction in hertz; negative values select the +sin table.
class CncoShift : public ::testing::TestWithParam<int>
{
};

// A tone at +df Hz (df > 0) or at -|df| Hz (df < 0) comes out at 0 Hz: constant phase.
TEST_P(CncoShift, movesTheToneAtTheCorrectionToZeroHertz)
{
    const int df = GetParam();
    const Demod d = sdr(df, 1250);
    // The step is the magnitude of the correction, and its sign only picks the table, as entry 1
    // shows on the next line.
    EXPECT_EQ(d->cnco.step, std::abs(df));
    EXPECT_EQ(d->cnco.table[1].im > 0, df < 0); // +sin table for negative corrections
    const double pi = std::acos(-1.0);
    FskComplex first = {};
    for (int n = 0; n < 5000; n++) {
        // A unit tone at df Hz sampled at 250000 Hz, started at 0.3 rad so that the constant it
        // mixes down to is not simply (1, 0).
        const std::complex<double> x = std::polar(1.0, 2 * pi * df * n / 250000.0 + 0.3);
        const FskComplex y =
            cncoMix(d.get(), {static_cast<float>(x.real()), static_cast<float>(x.imag())});
        if (n == 0)
            first = y;
        // Every output must stay within 2e-3 of the first; the ASSERT stops at the first drifting
        // sample, and << n reports its index.
        ASSERT_NEAR(y.re, first.re, 2e-3f) << n;
        ASSERT_NEAR(y.im, first.im, 2e-3f) << n;
    }
}

// Covers the smallest shift each way, the audio path's 1500 Hz, a quarter of the table (62500) and
// an arbitrary negative value.
INSTANTIATE_TEST_SUITE_P(Corrections, CncoShift, ::testing::Values(1, 1500, 62500, -1, -7300));

TEST(Cnco, audioInstanceCorrectsByPlus1500HzWithTheMinusSinTable)
{
    const Demod d = audio();
    // resampleAudioBlock below turns 44100 inputs into 42500, and 42500 is also the table length
    // here. Dividing it by 1250 gives the 34 samples per bit of avg, and half of that, 17, gives
    // avgDec.
    EXPECT_EQ(d->cnco.length, 42500);
    EXPECT_EQ(d->cnco.step, 1500);
    EXPECT_LT(d->cnco.table[1].im, 0.0f);
    EXPECT_EQ(d->avg.length, 34);
    EXPECT_EQ(d->avgDec.length, 17);
}

TEST(Cnco, retuneRebuildsTheTableAndKeepsThePhase)
{
    const Demod d = sdr(1000, 1250);
    for (int n = 0; n < 7; n++)
        cncoMix(d.get(), {1, 0});
    // Seven mixes at step 1000 leave the phase at 7 x 1000 = 7000 entries.
    EXPECT_EQ(d->cnco.phase, 7000);
    // Retuning to -250 Hz keeps the phase index at 7000, sets the step to 250 and switches entry 1
    // to +sin, as the next checks read back.
    cncoRetune(d.get(), -250);
    EXPECT_EQ(d->cnco.phase, 7000);
    EXPECT_EQ(d->cnco.step, 250);
    EXPECT_GT(d->cnco.table[1].im, 0.0f);
}

TEST(Cnco, correctionsBeyondTheSampleRateWrapInsteadOfOverflowing)
{
    // INT32_MIN has no positive int counterpart, so a plain abs would overflow. The step must
    // still land in [0, length), and the phase must stay inside the table after stepping.
    const Demod d = sdr(INT32_MIN, 1250);
    EXPECT_GE(d->cnco.step, 0);
    EXPECT_LT(d->cnco.step, d->cnco.length);
    for (int n = 0; n < 10; n++)
        cncoMix(d.get(), {1, 0});
    EXPECT_LT(d->cnco.phase, d->cnco.length);
}

// --- moving sum and decimator --------------------------------------------------------------

struct RateLengths
{
    int rate;
    int avgLength;
    // avgLength is 250000 / rate samples per bit, and avgDecLength is half of that, both by
    // integer division.
    int avgDecLength;
};

class RateTable : public ::testing::TestWithParam<RateLengths>
{
};

TEST_P(RateTable, lengthsFollowTheIntegerDivisions)
{
    const RateLengths r = GetParam();
    Demod d = sdr(0, 1250);
    // Changing the rate on a live demodulator and creating a fresh one at that rate must give the
    // same lengths.
    ASSERT_TRUE(fskDemodSetDataRate(d.get(), r.rate));
    EXPECT_EQ(d->avg.length, r.avgLength);
    EXPECT_EQ(d->avgDec.length, r.avgDecLength);
    const Demod fresh = sdr(0, r.rate);
    EXPECT_EQ(fresh->avg.length, r.avgLength);
    EXPECT_EQ(fresh->avgDec.length, r.avgDecLength);
}

// Two decimated outputs per bit at every rate, once the decimator is running.
TEST_P(RateTable, decimatorGivesTwoOutputsPerBit)
{
    const RateLengths r = GetParam();
    const Demod d = sdr(0, r.rate);
    FskComplex out;
    const int bits = 40;
    int outputs = 0;
    // At 1250 bit/s this feeds 200 x 40 = 8000 unit samples with an avgDec length of 100, so
    // outputs come at inputs 101, 201, ..., 7901: 79 of them.
    for (int n = 0; n < r.avgLength * bits; n++)
        outputs += avgDecPush(d.get(), {1, 0}, &out);
    EXPECT_EQ(outputs, 2 * bits - 1); // the first output waits for one more input
}

// Rates from 500 to 125000 bit/s. At 50000 a bit is 250000 / 50000 = 5 samples and the decimator
// length is 5 / 2 = 2, an odd split that AvgDec checks separately below.
INSTANTIATE_TEST_SUITE_P(
    DownlinkRates, RateTable,
    ::testing::Values(RateLengths{500, 500, 250}, RateLengths{1250, 200, 100},
                      RateLengths{2500, 100, 50}, RateLengths{5000, 50, 25},
                      RateLengths{12500, 20, 10}, RateLengths{25000, 10, 5},
                      RateLengths{50000, 5, 2}, RateLengths{125000, 2, 1}));

TEST(Avg, runningSumsCoverTheLastBitOfInputs)
{
    const Demod d = sdr(0, 12500); // 20 samples per bit
    std::mt19937 rng(5);
    // Values in -128..127 keep every sum of 20 an integer below 2560 in magnitude, which a float
    // holds exactly, so the sums can be compared for equality.
    std::uniform_int_distribution<int> value(-128, 127);
    std::vector<FskComplex> inputs;
    for (int n = 0; n < 500; n++) {
        const FskComplex x = {static_cast<float>(value(rng)), static_cast<float>(value(rng))};
        inputs.push_back(x);
        const FskComplex sum = avgPush(d.get(), x);
        float re = 0, im = 0;
        // The reference sums the last 20 inputs, or all of them while fewer than 20 have arrived.
        for (int k = std::max(0, n - 19); k <= n; k++) {
            re += inputs[static_cast<size_t>(k)].re;
            im += inputs[static_cast<size_t>(k)].im;
        }
        ASSERT_EQ(sum.re, re) << n;
        ASSERT_EQ(sum.im, im) << n;
    }
}

TEST(Avg, rateChangeRestartsTheSumAndKeepsTheOtherStages)
{
    const Demod d = sdr(100, 1250);
    for (int n = 0; n < 300; n++)
        avgPush(d.get(), {1, 1});
    discPush(d.get(), {1, 0});
    discPush(d.get(), {0, 1});
    // regA is set by hand to see whether the rate change touches the slicer.
    d->slicer.regA = 0x1234;
    const float mean = d->disc.mean;
    const int32_t phase = d->cnco.phase;
    // Switching to 12500 bit/s must restart only the moving sum and the decimator; the
    // discriminator mean, the oscillator phase and the slicer registers must survive.
    ASSERT_TRUE(fskDemodSetDataRate(d.get(), 12500));
    EXPECT_EQ(d->avg.sumRe, 0.0f);
    EXPECT_EQ(d->avg.index, 0);
    EXPECT_EQ(d->avgDec.index, 0);
    EXPECT_EQ(d->disc.mean, mean);
    EXPECT_EQ(d->cnco.phase, phase);
    EXPECT_EQ(d->slicer.regA, 0x1234);
    // With the sum restarted, the first push returns that input alone.
    const FskComplex first = avgPush(d.get(), {2, 3});
    EXPECT_EQ(first.re, 2.0f);
    EXPECT_EQ(first.im, 3.0f);
}

TEST(Avg, ratesOutsideTheSampleRateAreRefused)
{
    const Demod d = sdr(0, 0);
    // A data rate of 0 at creation falls back to 1250 bit/s: 250000 / 1250 = 200.
    EXPECT_EQ(d->avg.length, 200); // 1250 bit/s instead
    EXPECT_FALSE(fskDemodSetDataRate(d.get(), 0));
    EXPECT_FALSE(fskDemodSetDataRate(d.get(), -5));
    // 125000 bit/s, two samples per bit, is the highest rate accepted. One more is refused like
    // zero and negative rates, and no refusal changes the lengths.
    EXPECT_FALSE(fskDemodSetDataRate(d.get(), 125001));
    EXPECT_EQ(d->avg.length, 200);
}

TEST(AvgDec, at125000BitPerSecondEveryCallAfterTheFirstGivesThePreviousInput)
{
    const Demod d = sdr(0, 125000);
    EXPECT_EQ(d->avg.length, 2);
    EXPECT_EQ(d->avgDec.length, 1);
    FskComplex out;
    // The first input fills the one-sample window and gives nothing. From then on each input
    // closes the window holding the previous input.
    EXPECT_FALSE(avgDecPush(d.get(), {1, 2}, &out));
    for (int n = 2; n < 50; n++) {
        ASSERT_TRUE(avgDecPush(d.get(), {static_cast<float>(n), 2}, &out)) << n;
        EXPECT_EQ(out.re, static_cast<float>(n - 1));
    }
}

TEST(AvgDec, outputsSumTheLengthInputsBeforeTheCurrentOne)
{
    const Demod d = sdr(0, 1250); // avgDec length 100
    FskComplex out;
    for (int n = 1; n <= 100; n++)
        ASSERT_FALSE(avgDecPush(d.get(), {static_cast<float>(n), 1}, &out));
    // The 101st input closes the window of inputs 1..100: 1 + 2 + ... + 100 = 5050 for the real
    // part and 100 x 1 for the imaginary part. The 1000 itself opens the next window.
    ASSERT_TRUE(avgDecPush(d.get(), {1000, 0}, &out)); // the 101st input
    EXPECT_EQ(out.re, 5050.0f);
    EXPECT_EQ(out.im, 100.0f);
    for (int n = 2; n <= 100; n++)
        ASSERT_FALSE(avgDecPush(d.get(), {1, 0}, &out));
    ASSERT_TRUE(avgDecPush(d.get(), {0, 0}, &out));
    // That next window holds the 1000 and 99 ones, so it sums to 1099; the input that triggers an
    // output is never in that output's sum.
    EXPECT_EQ(out.re, 1000.0f + 99.0f);
}

TEST(AvgDec, at50000BitPerSecondDumpsAlternateBetweenTwoAndThreeSamples)
{
    // At 50000 bit/s a bit is 5 samples but the decimator length is 2, so two outputs per bit need
    // windows of 3 and 2 inputs in turn.
    const Demod d = sdr(0, 50000);
    FskComplex out;
    std::vector<int> outputsAt;
    for (int n = 1; n <= 53; n++)
        if (avgDecPush(d.get(), {static_cast<float>(n), 0}, &out))
            outputsAt.push_back(n);
    // Outputs with inputs 3, 6, 8, 11, 13, ...: every bit of 5 samples has exactly two.
    ASSERT_GE(outputsAt.size(), 4u);
    // Odd gaps are 3 (3 to 6), and even ones are 2 (6 to 8).
    for (size_t i = 1; i < outputsAt.size(); i++)
        EXPECT_EQ(outputsAt[i] - outputsAt[i - 1], i % 2 ? 3 : 2) << i;
    // Outputs at 3 + 5k up to input 53 give 11, and outputs at 6 + 5k give 10: 21 in all.
    EXPECT_EQ(outputsAt.size(), 21u);
    // Back at another rate the dumps are regular again.
    ASSERT_TRUE(fskDemodSetDataRate(d.get(), 25000));
    int outputs = 0;
    // At 25000 bit/s the decimator length is 5 and the rate change restarts its index, so 101
    // inputs give outputs at inputs 6, 11, ..., 101: 20 in all.
    for (int n = 0; n < 101; n++)
        outputs += avgDecPush(d.get(), {1, 0}, &out);
    EXPECT_EQ(outputs, 20);
}

// --- discriminator --------------------------------------------------------------------------

TEST(Disc, crossProductWithThePreviousSampleAndASlowMean)
{
    // Traced through the values below: d = x.im x prev.re - x.re x prev.im, and the mean moves by
    // mean x 63/64 + d/64 from a start of 0.
    const Demod d = sdr(0, 1250);
    FskDiscOutput o = discPush(d.get(), {1, 0}); // previous is 0: d = 0
    EXPECT_EQ(o.d, 0.0f);
    o = discPush(d.get(), {0, 2}); // a quarter turn forwards: 2 x 1 - 0 x 0
    EXPECT_EQ(o.d, 2.0f);
    EXPECT_EQ(o.mean, 2.0f / 64);
    o = discPush(d.get(), {2, 0}); // a quarter turn backwards: 0 x 0 - 2 x 2
    EXPECT_EQ(o.d, -4.0f);
    EXPECT_FLOAT_EQ(o.mean, (63.0f / 64) * (2.0f / 64) - 4.0f / 64);
}

// --- slicer ---------------------------------------------------------------------------------

std::vector<int> bitsOf(unsigned value, int count)
{
    std::vector<int> bits;
    // Most significant bit first.
    for (int i = count - 1; i >= 0; i--)
        bits.push_back((value >> i) & 1);
    return bits;
}

// Preamble, sync word and payload bytes, one bit per entry.
std::vector<int> burst(uint16_t sync, const std::vector<int> &payload)
{
    std::vector<int> bits;
    // The preamble alternates 0, 1, ..., the same pattern as alternating(), which stands for a
    // phase carrying no packet.
    for (int i = 0; i < 24; i++)
        bits.push_back(i % 2);
    for (int b : bitsOf(sync, 16))
        bits.push_back(b);
    for (int byte : payload)
        for (int b : bitsOf(static_cast<unsigned>(byte), 8))
            bits.push_back(b);
    return bits;
}

using Packets = std::vector<std::vector<int>>;

// Drives the slicer with decisions for both phases (1: +margin against mean 0, 0: -margin); the
// packets in the order they complete.
Packets slice(FskDemod *d, const std::vector<int> &a, const std::vector<int> &b, int length,
              float marginA = 1.0f, float marginB = 1.0f)
{
    Packets packets;
    for (size_t i = 0; i < a.size(); i++) {
        const uint8_t *packet =
            slicerPush(d, a[i] ? marginA : -marginA, 0.0f, b[i] ? marginB : -marginB, 0.0f, length);
        if (packet)
            packets.emplace_back(packet, packet + length);
    }
    return packets;
}

std::vector<int> alternating(size_t count)
{
    std::vector<int> bits(count);
    for (size_t i = 0; i < count; i++)
        bits[i] = static_cast<int>(i % 2);
    return bits;
}

std::vector<int> concatenated(std::vector<int> first, const std::vector<int> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The stream as the other phase sees it when it decides each bit one pair earlier.
std::vector<int> oneStepEarlier(const std::vector<int> &bits)
{
    // Entry i of the result is entry i + 1 of bits, so a phase fed with it reaches the sync word
    // one call sooner. The trailing 0 keeps both phases the same length.
    std::vector<int> earlier(bits.begin() + 1, bits.end());
    earlier.push_back(0);
    return earlier;
}

const std::vector<int> PAYLOAD = {0x0A, 0xFF, 0x00, 0x5A, 0xC3, 0x97};
const std::vector<int> BURST = burst(0x2DD4, PAYLOAD);
const std::vector<int> OTHER_PAYLOAD = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
// Both bursts share the sync word but differ in payload, so the bytes that come out show which
// phase gathered them.
const std::vector<int> OTHER_BURST = burst(0x2DD4, OTHER_PAYLOAD);

// Which phase carries the packet: it comes out once, and nothing stays in flight after it.
struct PhaseCase
{
    const char *name;
    std::vector<int> a;
    std::vector<int> b;
    // The margins set how far each phase's decisions lie from the mean; the larger margin stands
    // for the clearer phase.
    float marginA = 1.0f;
    float marginB = 1.0f;
    std::vector<int> payload = PAYLOAD;
};

class SlicerPhase : public ::testing::TestWithParam<PhaseCase>
{
};

TEST_P(SlicerPhase, findsThePacketOnce)
{
    const Demod d = sdr(0, 1250);
    const PhaseCase &c = GetParam();
    EXPECT_EQ(slice(d.get(), c.a, c.b, 6, c.marginA, c.marginB), Packets{c.payload});
    // inFlight of 0 shows that no second candidate was left gathering beside the delivered one.
    EXPECT_EQ(d->slicer.inFlight, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SlicerPhase,
    ::testing::Values(PhaseCase{"onPhaseA", BURST, alternating(BURST.size())},
                      PhaseCase{"onPhaseB", alternating(BURST.size()), BURST},
                      // Phase A is taken when both phases match at once, equally clear.
                      PhaseCase{"onPhaseAWhenBothMatchAtOnce", BURST, OTHER_BURST},
                      // The same sync word on B half a bit before A: B's candidate, not two.
                      PhaseCase{"onPhaseBWhenItMatchesHalfABitBeforeA", BURST,
                                oneStepEarlier(BURST)},
                      // Two matches half a bit apart are one packet, gathered on the phase
                      // whose decisions were clearer, whichever matched first.
                      PhaseCase{"onTheClearerPhaseBWhenBothMatchAtOnce", BURST, OTHER_BURST, 0.5f,
                                2.0f, OTHER_PAYLOAD},
                      PhaseCase{"onTheClearerPhaseAWhenBMatchedHalfABitBefore", BURST,
                                oneStepEarlier(OTHER_BURST), 2.0f, 0.5f, PAYLOAD},
                      PhaseCase{"onTheEarlierPhaseBWhenItIsClearer", BURST,
                                oneStepEarlier(OTHER_BURST), 0.5f, 2.0f, OTHER_PAYLOAD}),
    [](const ::testing::TestParamInfo<PhaseCase> &param) { return std::string(param.param.name); });

TEST(Slicer, aSyncWordRightAfterAPacketStartsTheNext)
{
    const Demod d = sdr(0, 1250);
    // With length 2 the first packet closes after 0x0A 0xFF. The four payload bytes left after it
    // start nothing, and the appended 0x2DD4 starts the second packet, 0x12 0x34.
    std::vector<int> a = burst(0x2DD4, PAYLOAD);
    for (int b : bitsOf(0x2DD4, 16))
        a.push_back(b);
    for (int b : bitsOf(0x1234, 16))
        a.push_back(b);
    EXPECT_EQ(slice(d.get(), a, alternating(a.size()), 2),
              (Packets{{0x0A, 0xFF}, {0x12, 0x34}}));
}

// A sync word in the noise just before the packet starts a candidate of noise; the real sync
// word, on either phase, still starts the packet's own.
struct FalseSyncCase
{
    const char *name;
    bool falseSyncOnA;
    bool packetOnA;
};

class FalseSyncBeforeThePacket : public ::testing::TestWithParam<FalseSyncCase>
{
};

TEST_P(FalseSyncBeforeThePacket, costsNothing)
{
    // The noise's sync word ends 20 bits before the packet's: within the 48 bits the noise
    // candidate gathers.
    const std::vector<int> noise = concatenated(bitsOf(0x2DD4, 16), bitsOf(0x9, 4));
    // noiseOnly and packetOnly split the noise and the burst over the two phases, each padded with
    // alternating bits, so every vector has the same length.
    const std::vector<int> both = concatenated(noise, BURST);
    const std::vector<int> noiseOnly = concatenated(noise, alternating(BURST.size()));
    const std::vector<int> packetOnly = concatenated(alternating(noise.size()), BURST);
    const std::vector<int> quiet = alternating(both.size());
    const FalseSyncCase &c = GetParam();
    const bool samePhase = c.falseSyncOnA == c.packetOnA;
    const std::vector<int> &noisePhase = samePhase ? both : noiseOnly;
    const std::vector<int> &otherPhase = samePhase ? quiet : packetOnly;
    const std::vector<int> &a = c.falseSyncOnA ? noisePhase : otherPhase;
    const std::vector<int> &b = c.falseSyncOnA ? otherPhase : noisePhase;
    const Demod d = sdr(0, 1250);
    const Packets packets = slice(d.get(), a, b, 6);
    // Four filler bits, the 24-bit preamble and the 16-bit sync put the packet's sync end 44 bits
    // after the noise's, inside the noise candidate's 48 bits. The noise packet therefore comes
    // out first.
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1], PAYLOAD);
}

INSTANTIATE_TEST_SUITE_P(
    BothPhases, FalseSyncBeforeThePacket,
    ::testing::Values(FalseSyncCase{"bothOnA", true, true}, FalseSyncCase{"bothOnB", false, false},
                      FalseSyncCase{"noiseOnAPacketOnB", true, false},
                      FalseSyncCase{"noiseOnBPacketOnA", false, true}),
    [](const ::testing::TestParamInfo<FalseSyncCase> &param) {
        return std::string(param.param.name);
    });

// The packet's own bytes hold the sync word: the packet comes out once, the candidate started
// inside it gathers what follows, and the next packet is not disturbed by it.
TEST(Slicer, aSyncWordInsideAPacketDoesNotDisturbTheNext)
{
    // Bytes 1 and 2 are 0x2D 0xD4, so a second candidate starts inside this packet right after
    // them.
    const std::vector<int> first = {0x11, 0x2D, 0xD4, 0x22, 0x33, 0x44};
    const std::vector<int> a = concatenated(burst(0x2DD4, first), BURST);
    const Demod d = sdr(0, 1250);
    const Packets packets = slice(d.get(), a, alternating(a.size()), 6);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0], first);
    // That candidate takes 0x22 0x33 0x44 and then the next burst's three preamble bytes, 01010101
    // = 0x55 each, ending just where the real sync word begins.
    EXPECT_EQ(packets[1], (std::vector<int>{0x22, 0x33, 0x44, 0x55, 0x55, 0x55})); // the preamble
    EXPECT_EQ(packets[2], PAYLOAD);
}

TEST(Slicer, withEveryCandidateInUseTheOldestIsDropped)
{
    std::vector<int> a;
    // FSK_MAX_CANDIDATES + 1 sync words back to back. A length of 100 bytes (800 bits) lets none
    // of their candidates finish.
    for (int i = 0; i <= FSK_MAX_CANDIDATES; i++)
        a = concatenated(a, bitsOf(0x2DD4, 16));
    const Demod d = sdr(0, 1250);
    EXPECT_TRUE(slice(d.get(), a, alternating(a.size()), 100).empty());
    EXPECT_EQ(d->slicer.inFlight, FSK_MAX_CANDIDATES);
    EXPECT_EQ(d->slicer.dropped, 1);
    // slicerDropCandidates returns how many candidates were in flight and empties the list.
    EXPECT_EQ(slicerDropCandidates(d.get()), FSK_MAX_CANDIDATES);
    EXPECT_EQ(d->slicer.inFlight, 0);
}

TEST(Slicer, aLengthBeyondTheLongestFrameStartsNothingAndDropsWhatIsInFlight)
{
    const Demod d = sdr(0, 1250);
    const std::vector<int> b = alternating(BURST.size());
    // 45 bits are the 24 preamble bits, the 16 sync bits and 5 payload bits, leaving one candidate
    // in the middle of a packet.
    slice(d.get(), std::vector<int>(BURST.begin(), BURST.begin() + 45), b, 6);
    ASSERT_EQ(d->slicer.inFlight, 1);
    EXPECT_TRUE(slice(d.get(), BURST, b, FSK_MAX_PACKET_BYTES + 1).empty());
    EXPECT_EQ(d->slicer.inFlight, 0);
}

TEST(Slicer, aNanDecisionIsAZeroBit)
{
    const Demod d = sdr(0, 1250);
    const float nan = std::nanf("");
    // A NaN decision on phase A and a NaN mean on phase B each give a 0 bit, as the cleared
    // registers show.
    EXPECT_EQ(slicerPush(d.get(), nan, 0.0f, 1.0f, nan, 4), nullptr);
    EXPECT_EQ(d->slicer.regA, 0u);
    EXPECT_EQ(d->slicer.regB, 0u);
}

class OneWrongSyncBit : public ::testing::TestWithParam<int>
{
};

TEST_P(OneWrongSyncBit, yieldsNothing)
{
    const Demod d = sdr(0, 1250);
    // Flips one bit of the sync word; Range(0, 16) below tries each of the 16 bits in turn.
    const uint16_t wrong = static_cast<uint16_t>(0x2DD4 ^ (1u << GetParam()));
    const std::vector<int> a = burst(wrong, PAYLOAD);
    EXPECT_TRUE(slice(d.get(), a, alternating(a.size()), 6).empty());
    EXPECT_EQ(d->slicer.inFlight, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryBit, OneWrongSyncBit, ::testing::Range(0, 16));

TEST(Slicer, readsThePacketLengthOnEveryCall)
{
    const Demod d = sdr(0, 1250);
    const std::vector<int> a = burst(0x2DD4, PAYLOAD);
    const std::vector<int> b = alternating(a.size());
    Packets packets;
    for (size_t i = 0; i < a.size(); i++) {
        // Indices below 48 cover the preamble, the sync word and the first payload byte. The
        // candidate started under length 6 then closes after its second byte.
        const int length = i < 48 ? 6 : 2; // shortened after the first byte
        const uint8_t *packet =
            slicerPush(d.get(), a[i] ? 1.f : -1.f, 0, b[i] ? 1.f : -1.f, 0, length);
        if (packet)
            packets.emplace_back(packet, packet + length);
    }
    EXPECT_EQ(packets, (Packets{{0x0A, 0xFF}}));
}

// --- audio blocks ---------------------------------------------------------------------------

TEST(Audio, sampleFromInt16IsDivisionBy32768)
{
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just below 1.
    EXPECT_EQ(sampleFromInt16(-32768).re, -1.0f);
    EXPECT_EQ(sampleFromInt16(16384).re, 0.5f);
    EXPECT_EQ(sampleFromInt16(1).re, 1.0f / 32768);
    EXPECT_EQ(sampleFromInt16(32767).im, 0.0f);
}

TEST(Audio, resampleWritesEveryOutputAndTheLastInputWins)
{
    // Outputs start as NaN so that any slot the resampler leaves unwritten shows up.
    std::vector<FskComplex> in(44100), out(42500, FskComplex{std::nanf(""), 0});
    for (size_t i = 0; i < in.size(); i++)
        in[i] = {static_cast<float>(i), 0};
    resampleAudioBlock(in.data(), out.data());
    for (size_t k = 0; k < out.size(); k++)
        ASSERT_FALSE(std::isnan(out[k].re)) << k;
    // i x 42500 / 44100: 12 -> 11.56 -> 12, 13 -> 12.53 -> 13, 14 -> 13.49 -> 13.
    EXPECT_EQ(out[0].re, 0.0f);
    EXPECT_EQ(out[12].re, 12.0f);
    // Inputs 13 and 14 both round to output 13, and the later one, 14, is the value kept.
    EXPECT_EQ(out[13].re, 14.0f);
    // The last input lands at 44099 x 42500 / 44100 = 42499.04, which rounds to the last output.
    EXPECT_EQ(out[42499].re, 44099.0f);
}

TEST(Audio, aBlockIsDemodulatedOnlyWhenFullHoweverTheSamplesAreSplit)
{
    const Demod d = audio();
    FskPacketGatherer gatherer(64);
    FskAudioFeeder feeder;
    std::vector<FskPacket> packets;
    const std::vector<int16_t> samples(44100, 1000);
    // One sample short of a 44100-sample block is only buffered: nothing reaches the gatherer, and
    // the demodulator's sum index stays 0.
    feeder.push(d.get(), gatherer, samples.data(), 44099, packets);
    EXPECT_EQ(gatherer.samplesPushed(), 0);
    EXPECT_EQ(feeder.fill(), 44099);
    EXPECT_EQ(d->avg.index, 0);

    const Demod split = audio();
    FskPacketGatherer splitGatherer(64);
    FskAudioFeeder splitFeeder;
    for (size_t n : {1u, 999u, 40000u, 3099u}) // 44099 samples
        splitFeeder.push(split.get(), splitGatherer, samples.data(), n, packets);
    EXPECT_EQ(splitGatherer.samplesPushed(), 0);
    // The 44100th sample completes the block, which goes to the gatherer as 42500 resampled
    // samples and empties the buffer.
    splitFeeder.push(split.get(), splitGatherer, samples.data(), 1, packets);
    EXPECT_EQ(splitGatherer.samplesPushed(), 42500);
    EXPECT_EQ(splitFeeder.fill(), 0);
    // A constant input carries no sync word, so no packet comes out.
    EXPECT_TRUE(packets.empty());
}

} // namespace
