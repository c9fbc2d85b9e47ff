// False frames: white noise alone through both receivers, told to expect coded frames (AO-40
// short at 1250 bit/s on the sound card and the SDR, RA256 at 12500 bit/s on the SDR). Per
// minute, the frames each receiver hands the decoder; and how many of them would reach the
// packet table: the standard receiver's frames that the decoder's FEC passes (an AO-40 frame
// whose Reed-Solomon check passes; every RA frame, which has no check of its own, whose first
// byte is a packet type), and the soft-decision receiver's candidates that the FEC confirms (the
// Reed-Solomon check, or the repeat-accumulate parity checks). Target for the soft receiver: 0.
//
// Usage: fsk_false_frames [SECONDS=3600]

#include "fsksensitivity.h"

#include "downlinkrecord.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct NoiseCase
{
    TxOutput path;
    const char *name;
    const char *mode;
    int rate;
};

struct Counts
{
    long frames = 0;
    long reachTable = 0;
};

// One second of noise at a time, as the program's receivers get it.
template <class Receive> void feedNoise(const NoiseCase &c, double seconds, Receive receive)
{
    std::mt19937 rng(static_cast<uint32_t>(c.rate + 7));
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int second = 0; second < seconds; second++) {
        if (c.path == TxOutput::Audio) {
            std::vector<int16_t> samples(static_cast<size_t>(TX_AUDIO_SAMPLE_RATE));
            for (int16_t &s : samples)
                s = static_cast<int16_t>(
                    std::lround(std::clamp(4000.0 * noise(rng), -32768.0, 32767.0)));
            receive(samples, std::vector<uint8_t>());
        } else {
            std::vector<uint8_t> iq(2 * static_cast<size_t>(TX_IQ_SAMPLE_RATE));
            for (uint8_t &b : iq)
                b = static_cast<uint8_t>(
                    std::lround(std::clamp(128.0 + 30.0 * noise(rng), 0.0, 255.0)));
            receive(std::vector<int16_t>(), iq);
        }
    }
}

bool isPacket(const std::vector<uint8_t> &decoded)
{
    return !decoded.empty() && isDownlinkPacketType(decoded[0]);
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3600;
    const NoiseCase cases[] = {{TxOutput::Audio, "sound card", "ao40short", 1250},
                               {TxOutput::Iq, "SDR", "ao40short", 1250},
                               {TxOutput::Iq, "SDR", "ra256", 12500}};
    std::printf("%.0f s of white noise per case\n\n| path | mode | rate bit/s | standard: frames "
                "per minute | standard: would reach the table | soft: candidates per minute | "
                "soft: reach the table |\n|---|---|---|---|---|---|---|\n",
                seconds);
    for (const NoiseCase &c : cases) {
        const TxModeInfo *mode = txModeByName(c.mode);
        Counts counts[2];
        SdrTestReceiver sdr[2] = {SdrTestReceiver(0, TestReceiverKind::Standard),
                                  SdrTestReceiver(0, TestReceiverKind::Soft)};
        AudioTestReceiver sound[2] = {AudioTestReceiver(TestReceiverKind::Standard),
                                      AudioTestReceiver(TestReceiverKind::Soft)};
        for (int k = 0; k < 2; k++) {
            sdr[k].expect(c.rate, mode->codedBytes);
            sound[k].expect(c.rate, mode->codedBytes);
        }
        feedNoise(
            c, seconds, [&](const std::vector<int16_t> &samples, const std::vector<uint8_t> &iq) {
                for (int k = 0; k < 2; k++) {
                    TestReceiver &receiver =
                        c.path == TxOutput::Audio ? static_cast<TestReceiver &>(sound[k]) : sdr[k];
                    if (c.path == TxOutput::Audio)
                        sound[k].receive(samples);
                    else
                        sdr[k].receive(iq);
                    for (const FskPacket &p : receiver.packets)
                        counts[k].reachTable += isPacket(decodeFrame(mode->mode, p.bytes));
                    for (const SoftFskFrame &f : receiver.frames)
                        counts[k].reachTable += isPacket(decodeSoftFrame(mode->mode, f));
                    counts[k].frames += long(receiver.packets.size() + receiver.frames.size());
                    receiver.packets.clear();
                    receiver.frames.clear();
                }
            });
        std::printf("| %s | %s | %d | %.1f | %ld | %.1f | %ld |\n", c.name, mode->name, c.rate,
                    counts[0].frames * 60.0 / seconds, counts[0].reachTable,
                    counts[1].frames * 60.0 / seconds, counts[1].reachTable);
        std::fflush(stdout);
    }
    return 0;
}
