#pragma once
// Sensitivity of a receive chain: the test transmitter sends coded frames with white noise (noise
// also in the gaps between them), the demodulator receives them as the program does, and the
// real FEC decoders decode them. Counts the packets decoded to the bytes sent, the channel bit
// errors of the frames found, and how often noise alone matched the sync word. Deterministic for
// given arguments: the noise seeds follow from the data rate and Eb/N0.

#include "downlinkcheck.h"
#include "fskreceivers.h"
#include "fsktransmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct SensitivityConfig
{
    const char *name;
    TxOutput path;
    const char *mode;
    int rate;
};

struct SensitivityResult
{
    int decoded = 0;
    int found = 0;
    long bitErrors = 0;
    long bitsCompared = 0;
    int falseSyncs = 0;
    int lostToFalseSync = 0; // real packets not found whose sync word came during a false one

    double bitErrorRate() const
    {
        return bitsCompared ? static_cast<double>(bitErrors) / static_cast<double>(bitsCompared)
                            : 0.0;
    }
};

constexpr double SENSITIVITY_GAP_SECONDS = 0.25; // noise before each frame

inline SensitivityResult measureSensitivity(const SensitivityConfig &c, double ebN0Db, int packets,
                                            double index)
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
        settings.leadSeconds = SENSITIVITY_GAP_SECONDS;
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

    SensitivityResult r;
    std::vector<bool> isReal(receiver.packets.size(), false);
    std::vector<bool> isFound(sent.size(), false);
    for (size_t p = 0; p < sent.size(); p++) {
        for (size_t i = 0; i < receiver.packets.size(); i++) {
            const FskPacket &packet = receiver.packets[i];
            const double start = static_cast<double>(packet.endSample) - frameSamples;
            if (std::abs(start - syncEnds[p]) > 3 * samplesPerBit)
                continue;
            isReal[i] = true;
            isFound[p] = true;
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
        for (size_t p = 0; p < sent.size(); p++)
            r.lostToFalseSync += !isFound[p] && syncEnds[p] > end - frameSamples && syncEnds[p] < end;
    }
    return r;
}

// Candidates that noise alone completes (packets handed to the decoder) in the given seconds of
// white noise, the receiver expecting frames of length bytes at rate.
inline int falsePacketsInNoise(TxOutput path, int rate, int length, double seconds)
{
    std::mt19937 rng(static_cast<uint32_t>(rate + length));
    std::normal_distribution<double> noise(0.0, 1.0);
    if (path == TxOutput::Audio) {
        AudioTestReceiver sound;
        sound.expect(rate, length);
        std::vector<int16_t> samples(static_cast<size_t>(seconds * TX_AUDIO_SAMPLE_RATE));
        for (int16_t &s : samples)
            s = static_cast<int16_t>(std::lround(std::clamp(4000.0 * noise(rng), -32768.0, 32767.0)));
        sound.receive(samples);
        return static_cast<int>(sound.packets.size());
    }
    SdrTestReceiver sdr;
    sdr.expect(rate, length);
    std::vector<uint8_t> iq(2 * static_cast<size_t>(seconds * TX_IQ_SAMPLE_RATE));
    for (uint8_t &b : iq)
        b = static_cast<uint8_t>(std::lround(std::clamp(128.0 + 30.0 * noise(rng), 0.0, 255.0)));
    sdr.receive(iq);
    return static_cast<int>(sdr.packets.size());
}
