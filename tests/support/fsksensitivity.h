#pragma once
// Sensitivity of a receive chain: the test transmitter sends coded frames with white noise (noise
// also in the gaps between them), the demodulator receives them as the program does (standard or
// soft-decision receiver), and the real FEC decoders decode them (the soft receiver's frames with
// their soft symbols, as the packet decoder does). Counts the packets decoded to the bytes sent,
// the channel bit errors of the frames found, and how often noise alone started a frame.
// Deterministic for given arguments: the noise seeds follow from the data rate and Eb/N0.

#include "downlinkcheck.h"
#include "fecframe.h"
#include "fskreceivers.h"
#include "fsktransmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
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

// The packet a soft-decision frame of mode 1..7 carries, decoded as the packet decoder does.
inline std::vector<uint8_t> decodeSoftFrame(int mode, const SoftFskFrame &frame)
{
    SoftSymbols soft;
    soft.symbols = QByteArray(reinterpret_cast<const char *>(frame.symbols.data()),
                              static_cast<int>(frame.symbols.size()));
    soft.llrPerStep = frame.llrPerStep;
    const std::optional<QByteArray> data = decodeSoftFecFrame(mode, soft);
    return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>();
}

// Each of the receivers named in kinds takes the same signal; their results in that order. Each
// frame is offset by offsetHz at its middle and drifts by driftHzPerSecond through it.
inline std::vector<SensitivityResult> measureReceivers(const SensitivityConfig &c, double ebN0Db,
                                                       int packets, double index,
                                                       const std::vector<TestReceiverKind> &kinds,
                                                       double offsetHz = 0.0,
                                                       double driftHzPerSecond = 0.0)
{
    const TxModeInfo *mode = txModeByName(c.mode);
    const bool audio = c.path == TxOutput::Audio;
    const double demodRate = audio ? FSK_AUDIO_SAMPLE_RATE : FSK_SDR_SAMPLE_RATE;
    const double inputRate = audio ? TX_AUDIO_SAMPLE_RATE : TX_IQ_SAMPLE_RATE;
    const double samplesPerBit = demodRate / c.rate;
    const double frameSamples = 8.0 * mode->codedBytes * samplesPerBit;

    std::vector<std::unique_ptr<SdrTestReceiver>> sdr;
    std::vector<std::unique_ptr<AudioTestReceiver>> sound;
    std::vector<TestReceiver *> receivers;
    for (const TestReceiverKind kind : kinds) {
        if (audio) {
            sound.push_back(std::make_unique<AudioTestReceiver>(kind));
            receivers.push_back(sound.back().get());
        } else {
            sdr.push_back(std::make_unique<SdrTestReceiver>(0, kind));
            receivers.push_back(sdr.back().get());
        }
        receivers.back()->expect(c.rate, mode->codedBytes);
    }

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
        // The offset is offsetHz in the middle of each frame, which drifts through it.
        const double frameSeconds = 8.0 * (mode->codedBytes + settings.preambleBytes + 2) / c.rate;
        settings.offsetHz =
            offsetHz - driftHzPerSecond * (SENSITIVITY_GAP_SECONDS + frameSeconds / 2);
        settings.dopplerHzPerSecond = driftHzPerSecond;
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
            for (auto &receiver : sound)
                receiver->receive(samples);
            inputSamples += static_cast<double>(samples.size());
        } else {
            const std::vector<uint8_t> iq = txIqU8Samples(signal);
            for (auto &receiver : sdr)
                receiver->receive(iq);
            inputSamples += static_cast<double>(iq.size() / 2);
        }
        sent.push_back(data);
        frames.push_back(frame);
    }

    std::vector<SensitivityResult> results;
    for (size_t k = 0; k < kinds.size(); k++) {
        const TestReceiver &receiver = *receivers[k];
        SensitivityResult r;
        std::vector<bool> isFound(sent.size(), false), isDecoded(sent.size(), false);
        std::vector<std::pair<std::vector<uint8_t>, double>> received; // bytes, end sample
        for (const FskPacket &packet : receiver.packets)
            received.emplace_back(packet.bytes, static_cast<double>(packet.endSample));
        for (const SoftFskFrame &frame : receiver.frames)
            received.emplace_back(frame.bytes, static_cast<double>(frame.endSample));
        std::vector<bool> isReal(received.size(), false);
        for (size_t p = 0; p < sent.size(); p++) {
            for (size_t i = 0; i < received.size(); i++) {
                const double start = received[i].second - frameSamples;
                if (std::abs(start - syncEnds[p]) > 3 * samplesPerBit)
                    continue;
                isReal[i] = true;
                isFound[p] = true;
                r.found++;
                r.bitErrors += bitErrors(received[i].first, frames[p], frames[p].size());
                r.bitsCompared += 8L * static_cast<long>(frames[p].size());
                const std::vector<uint8_t> decoded =
                    kinds[k] == TestReceiverKind::Soft
                        ? decodeSoftFrame(mode->mode, receiver.frames[i])
                        : decodeFrame(mode->mode, received[i].first);
                if (decoded == sent[p] && !isDecoded[p]) {
                    isDecoded[p] = true;
                    r.decoded++;
                }
            }
        }
        for (size_t i = 0; i < received.size(); i++) {
            if (isReal[i])
                continue;
            r.falseSyncs++;
            const double end = received[i].second;
            for (size_t p = 0; p < sent.size(); p++)
                r.lostToFalseSync +=
                    !isFound[p] && syncEnds[p] > end - frameSamples && syncEnds[p] < end;
        }
        results.push_back(r);
    }
    return results;
}

inline SensitivityResult measureSensitivity(const SensitivityConfig &c, double ebN0Db, int packets,
                                            double index,
                                            TestReceiverKind kind = TestReceiverKind::Standard,
                                            double offsetHz = 0.0, double driftHzPerSecond = 0.0)
{
    return measureReceivers(c, ebN0Db, packets, index, {kind}, offsetHz, driftHzPerSecond)[0];
}

// Candidates that noise alone completes (packets handed to the decoder) in the given seconds of
// white noise, the receiver expecting frames of length bytes at rate.
inline int falsePacketsInNoise(TxOutput path, int rate, int length, double seconds,
                               TestReceiverKind kind = TestReceiverKind::Standard)
{
    std::mt19937 rng(static_cast<uint32_t>(rate + length));
    std::normal_distribution<double> noise(0.0, 1.0);
    if (path == TxOutput::Audio) {
        AudioTestReceiver sound(kind);
        sound.expect(rate, length);
        std::vector<int16_t> samples(static_cast<size_t>(seconds * TX_AUDIO_SAMPLE_RATE));
        for (int16_t &s : samples)
            s = static_cast<int16_t>(std::lround(std::clamp(4000.0 * noise(rng), -32768.0, 32767.0)));
        sound.receive(samples);
        return static_cast<int>(sound.packets.size() + sound.frames.size());
    }
    SdrTestReceiver sdr(0, kind);
    sdr.expect(rate, length);
    std::vector<uint8_t> iq(2 * static_cast<size_t>(seconds * TX_IQ_SAMPLE_RATE));
    for (uint8_t &b : iq)
        b = static_cast<uint8_t>(std::lround(std::clamp(128.0 + 30.0 * noise(rng), 0.0, 255.0)));
    sdr.receive(iq);
    return static_cast<int>(sdr.packets.size() + sdr.frames.size());
}

// The FEC's own limit: packets of a mode decoded from the soft values an ideal non-coherent
// detector of orthogonal FSK gives (the energy of the bit's tone less that of the other, in
// complex Gaussian noise), scaled with the levels of the true bits; with hard set, from their
// signs alone.
inline int fecLimitDecoded(const char *modeName, double ebN0Db, int packets, bool hard)
{
    const TxModeInfo *mode = txModeByName(modeName);
    std::mt19937 rng(static_cast<uint32_t>(7 + 1000 * ebN0Db));
    std::normal_distribution<double> noise(0.0, std::sqrt(0.5));
    const double amplitude = std::sqrt(std::pow(10.0, ebN0Db / 10.0));
    int decoded = 0;
    for (int p = 0; p < packets; p++) {
        std::vector<uint8_t> data(static_cast<size_t>(mode->dataBytes));
        for (uint8_t &b : data)
            b = static_cast<uint8_t>(rng());
        std::string error;
        const std::vector<uint8_t> frame = txCodedFrame(*mode, data, &error);
        const int bits = 8 * static_cast<int>(frame.size());
        std::vector<float> values(static_cast<size_t>(bits));
        std::vector<uint8_t> bitValues(static_cast<size_t>(bits));
        for (int i = 0; i < bits; i++) {
            const int bit = frame[static_cast<size_t>(i / 8)] >> (7 - i % 8) & 1;
            const double re = amplitude + noise(rng), im = noise(rng);
            const double nre = noise(rng), nim = noise(rng);
            const double own = re * re + im * im, other = nre * nre + nim * nim;
            values[static_cast<size_t>(i)] = static_cast<float>(bit ? own - other : other - own);
            bitValues[static_cast<size_t>(i)] = static_cast<uint8_t>(bit);
        }
        SoftFrameLevels levels{};
        softMeasureLevels(values.data(), bitValues.data(), bits, &levels);
        SoftFskFrame soft;
        softFrameFromValues(values.data(), bits, levels, &soft);
        if (hard) {
            for (uint8_t &symbol : soft.symbols)
                symbol = symbol >= 128 ? 255 : 0;
            soft.llrPerStep = 0.02f;
        }
        decoded += decodeSoftFrame(mode->mode, soft) == data;
    }
    return decoded;
}
