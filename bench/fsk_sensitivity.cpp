// Sensitivity of the receive chain: the test transmitter sends coded frames with white noise
// (noise also in the gaps between them), the demodulator receives them as the program does, and
// the real FEC decoders decode them. Per Eb/N0 the table gives the share of packets decoded to
// the bytes sent, the channel bit error rate of the frames found, next to the bit error rate of
// ideal non-coherent binary FSK (0.5 exp(-Eb/2N0)), and how often noise alone matched the sync
// word: false syncs in all, and real packets lost because a false sync was still being
// gathered when the real sync word went by.
//
// Usage: fsk_sensitivity [PACKETS=200] [MODULATION_INDEX=1]

#include "downlinkcheck.h"
#include "fskreceivers.h"
#include "fsktransmitter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

struct Config
{
    const char *name;
    TxOutput path;
    const char *mode;
    int rate;
};

struct Result
{
    int decoded = 0;
    int found = 0;
    long bitErrors = 0;
    long bitsCompared = 0;
    int falseSyncs = 0;
    int lostToFalseSync = 0;
};

constexpr double GAP_SECONDS = 0.25; // noise before each frame

Result measure(const Config &c, double ebN0Db, int packets, double index)
{
    const TxModeInfo *mode = txModeByName(c.mode);
    const bool audio = c.path == TxOutput::Audio;
    const double demodRate = audio ? FSK_AUDIO_SAMPLE_RATE : FSK_SDR_SAMPLE_RATE;
    const double inputRate = audio ? TX_AUDIO_SAMPLE_RATE : TX_IQ_SAMPLE_RATE;
    const double samplesPerBit = demodRate / c.rate;
    const double frameSamples = 8.0 * mode->codedBytes * samplesPerBit;

    SdrTestReceiver sdr;
    AudioTestReceiver sound;
    TestReceiver &receiver = audio ? static_cast<TestReceiver &>(sound) : sdr;
    receiver.expect(c.rate, mode->codedBytes);

    std::mt19937 rng(static_cast<uint32_t>(c.rate + 1000 * ebN0Db));
    std::vector<std::vector<uint8_t>> sent, frames;
    std::vector<double> syncEnds; // in demodulator samples
    double inputSamples = 0;
    for (int p = 0; p < packets; p++) {
        std::vector<uint8_t> data(static_cast<size_t>(mode->dataBytes));
        for (uint8_t &b : data)
            b = static_cast<uint8_t>(rng());
        std::string error;
        TxSettings settings;
        settings.output = c.path;
        settings.ebN0Db = ebN0Db;
        settings.modulationIndex = index;
        settings.leadSeconds = GAP_SECONDS;
        settings.trailSeconds = p + 1 == packets ? (audio ? 1.2 : 0.6) : 0.0;
        settings.seed = rng();
        const std::vector<uint8_t> frame = txCodedFrame(*mode, data, &error);
        // The frame alone, the receiver already set to its rate and length.
        const TxPlan plan = txPlan({{txModeByName("raw"), c.rate, frame}}, settings, &error);
        const TxSignal signal = txRender(plan, settings);
        syncEnds.push_back(
            (inputSamples + plan.bursts[0].syncWordEndSeconds(settings.preambleBytes) * inputRate) *
            demodRate / inputRate);
        if (audio) {
            const std::vector<int16_t> samples = txAudioSamples(signal);
            sound.receive(samples);
            inputSamples += static_cast<double>(samples.size());
        } else {
            const std::vector<uint8_t> iq = txIqU8Samples(signal);
            sdr.receive(iq);
            inputSamples += static_cast<double>(iq.size() / 2);
        }
        sent.push_back(data);
        frames.push_back(frame);
    }

    Result r;
    std::vector<bool> isReal(receiver.packets.size(), false);
    for (size_t p = 0; p < sent.size(); p++) {
        for (size_t i = 0; i < receiver.packets.size(); i++) {
            const FskPacket &packet = receiver.packets[i];
            const double start = static_cast<double>(packet.endSample) - frameSamples;
            if (std::abs(start - syncEnds[p]) > 3 * samplesPerBit)
                continue;
            isReal[i] = true;
            r.found++;
            r.bitErrors += bitErrors(packet.bytes, frames[p], frames[p].size());
            r.bitsCompared += 8L * static_cast<long>(frames[p].size());
            r.decoded += decodeFrame(mode->mode, packet.bytes) == sent[p];
        }
    }
    for (size_t i = 0; i < receiver.packets.size(); i++) {
        if (isReal[i])
            continue;
        r.falseSyncs++;
        const double end = static_cast<double>(receiver.packets[i].endSample);
        for (double syncEnd : syncEnds)
            r.lostToFalseSync += syncEnd > end - frameSamples && syncEnd < end;
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    const int packets = argc > 1 ? std::atoi(argv[1]) : 200;
    const double index = argc > 2 ? std::atof(argv[2]) : TxSettings().modulationIndex;
    const Config configs[] = {{"AO40Short 1250 bit/s audio", TxOutput::Audio, "ao40short", 1250},
                              {"AO40Short 1250 bit/s SDR", TxOutput::Iq, "ao40short", 1250},
                              {"RA256 12500 bit/s SDR", TxOutput::Iq, "ra256", 12500}};
    std::printf("%d packets per cell, modulation index %.2f, %.2f s of noise before each frame\n\n",
                packets, index, GAP_SECONDS);
    std::printf("| Eb/N0 dB | ideal BER |");
    for (const Config &c : configs)
        std::printf(" %s: decoded | BER | false syncs / lost |", c.name);
    std::printf("\n|---|---|");
    for (size_t i = 0; i < sizeof configs / sizeof configs[0]; i++)
        std::printf("---|---|---|");
    std::printf("\n");
    for (int ebN0Db = 4; ebN0Db <= 16; ebN0Db++) {
        const double ebN0 = std::pow(10.0, ebN0Db / 10.0);
        std::printf("| %d | %.2e |", ebN0Db, 0.5 * std::exp(-ebN0 / 2));
        for (const Config &c : configs) {
            const Result r = measure(c, ebN0Db, packets, index);
            std::printf(" %.1f %% | %.2e | %d / %d |", 100.0 * r.decoded / packets,
                        r.bitsCompared ? static_cast<double>(r.bitErrors) / r.bitsCompared : 0.0,
                        r.falseSyncs, r.lostToFalseSync);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
