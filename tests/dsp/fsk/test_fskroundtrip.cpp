// Test transmitter to demodulator: what a satellite sends (sync frame, gap, coded frame) with
// noise, a carrier offset and Doppler drift comes out of the receive loop as the exact frames,
// and the coded frames decode to the packets, at every data rate on the SDR path and at
// 1250 bit/s on the audio path.

#include "downlinkcheck.h"
#include "fec_test_random.h"
#include "fskreceivers.h"
#include "fsktransmitter.h"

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

// A receiver takes a new rate and length at its next buffer (131072 SDR samples) or block (one
// second of audio): the coded frame starts 20 ms after the first boundary after the sync frame.
double gapAfterSyncFrame(const TxPlan &plan, TxOutput path)
{
    const double boundary = path == TxOutput::Iq ? 131072.0 / TX_IQ_SAMPLE_RATE : 1.0;
    const double syncEnd = plan.bursts[0].endSeconds();
    return std::ceil(syncEnd / boundary) * boundary + 0.02 - syncEnd;
}

struct RoundTrip
{
    TxOutput path;
    const char *mode;
    int rate;
    double ebN0Db;
};

std::string caseName(const ::testing::TestParamInfo<RoundTrip> &info)
{
    return std::string(info.param.path == TxOutput::Audio ? "audio_" : "sdr_") + info.param.mode +
           "_" + std::to_string(info.param.rate);
}

class TransmitterToDemodulator : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(TransmitterToDemodulator, recoversTheSyncFrameAndThePacket)
{
    const RoundTrip c = GetParam();
    const TxModeInfo *mode = txModeByName(c.mode);
    ASSERT_NE(mode, nullptr);
    const std::vector<uint8_t> packet =
        randomPacket(static_cast<size_t>(mode->dataBytes), static_cast<uint32_t>(c.rate));

    TxSettings settings;
    settings.output = c.path;
    settings.ebN0Db = c.ebN0Db;
    settings.seed = static_cast<uint64_t>(c.rate) + 17;
    // The SDR path corrects a known 4000 Hz offset; 20 Hz remain, drifting by 10 Hz/s. The audio
    // receiver is 20 Hz off, drifting alike.
    const double bulkHz = c.path == TxOutput::Iq ? 4000.0 : 0.0;
    settings.offsetHz = bulkHz + 20.0;
    settings.dopplerHzPerSecond = 10.0;
    std::string error;
    settings.syncGapSeconds = gapAfterSyncFrame(txPlan({{mode, c.rate, packet}}, settings, &error),
                                                c.path);
    const TxPlan plan = txPlan({{mode, c.rate, packet}}, settings, &error);
    ASSERT_EQ(plan.bursts.size(), 2u) << error;
    const TxSignal signal = txRender(plan, settings);

    std::vector<FskPacket> packets;
    if (c.path == TxOutput::Iq) {
        SdrTestReceiver receiver(static_cast<int>(bulkHz));
        receiver.receive(txIqU8Samples(signal));
        packets = receiver.packets;
    } else {
        AudioTestReceiver receiver;
        std::vector<int16_t> samples = txAudioSamples(signal);
        samples.resize(samples.size() + 44100, 0); // the last block must fill up
        receiver.receive(samples);
        packets = receiver.packets;
    }

    ASSERT_EQ(packets.size(), 2u);
    int rate = 0, length = 0;
    ASSERT_TRUE(readAnnouncement(packets[0].bytes, &rate, &length));
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(length, mode->codedBytes);
    const std::vector<uint8_t> &frame = plan.bursts[1].frame;
    ASSERT_EQ(packets[1].bytes.size(), frame.size());
    EXPECT_EQ(decodeFrame(mode->mode, packets[1].bytes), packet)
        << bitErrors(packets[1].bytes, frame, frame.size()) << " channel bit errors";
}

// Eb/N0 per channel bit; at 12 dB ideal non-coherent FSK loses about 4 bits in 100000.
INSTANTIATE_TEST_SUITE_P(
    EveryRate, TransmitterToDemodulator,
    ::testing::Values(RoundTrip{TxOutput::Iq, "ao40short", 500, 12},
                      RoundTrip{TxOutput::Iq, "ao40", 1250, 12},
                      RoundTrip{TxOutput::Iq, "ra128", 2500, 12},
                      RoundTrip{TxOutput::Iq, "ra256", 5000, 12},
                      RoundTrip{TxOutput::Iq, "ra512", 12500, 12},
                      RoundTrip{TxOutput::Iq, "ra1024", 25000, 12},
                      RoundTrip{TxOutput::Iq, "ra2048", 50000, 12},
                      RoundTrip{TxOutput::Iq, "ra2048", 125000, 12},
                      RoundTrip{TxOutput::Audio, "ao40short", 1250, 12},
                      RoundTrip{TxOutput::Audio, "ra256", 1250, 12}),
    caseName);

} // namespace
