/*
 * Simulates the transmitter's radio output. txPlan turns packets into timed bursts, with a
 * sync-frame burst before each announced non-raw packet. txRender synthesises continuous-phase FSK
 * for those bursts, as real audio around a centre frequency or as interleaved I/Q at baseband,
 * with a frequency offset, linear Doppler drift and Gaussian noise at a set Eb/N0. The three
 * converters then scale the float signal to 16-bit audio, unsigned 8-bit I/Q or float I/Q. The
 * plan's referenceRate, taken from the first packet, sets the noise level for the whole signal.
 */
#include "fsktransmitter.h"

#include <algorithm>
#include <random>

namespace {

constexpr double TWO_PI = 6.28318530717958647692;

bool knownRate(int rate)
{
    const std::vector<int> &rates = txDataRates();
    return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

TxBurst burst(double start, int rate, std::vector<uint8_t> frame, int preambleBytes, bool sync)
{
    TxBurst b{start, rate, std::move(frame), {}, sync};
    b.bits = txBurstBits(b.frame, preambleBytes);
    return b;
}

double sampleRateOf(TxOutput output)
{
    return output == TxOutput::Audio ? TX_AUDIO_SAMPLE_RATE : TX_IQ_SAMPLE_RATE;
}

// Phase of the data modulation at time t within a burst, relative to its start: the integral of
// +-deviation over the bits sent so far. prefix[k] is the sum of the bit signs before bit k.
double dataPhase(const TxBurst &b, const std::vector<double> &prefix, double deviationHz, double t)
{
    // bitTime is the position in bits since the burst start. k is clamped to the first or last
    // bit, so bits must not be empty. The phase adds whole bits from prefix to the signed fraction
    // of the current bit. For example, with bits 1, 0 at 1000 bit/s, half-way through bit 1 it is
    // (1 - 0.5) / 1000 s times 2π times the deviation.
    const double bitTime = (t - b.startSeconds) * b.dataRate;
    const size_t k = std::min(static_cast<size_t>(std::max(bitTime, 0.0)), b.bits.size() - 1);
    const double sign = b.bits[k] ? 1.0 : -1.0;
    const double cycles = (prefix[k] + sign * (bitTime - static_cast<double>(k))) / b.dataRate;
    return TWO_PI * deviationHz * cycles;
}

void addBurst(TxSignal &signal, const TxBurst &b, const TxSettings &settings, double centreHz,
              double &phaseOffset)
{
    std::vector<double> prefix(b.bits.size() + 1, 0.0);
    for (size_t k = 0; k < b.bits.size(); k++)
        prefix[k + 1] = prefix[k] + (b.bits[k] ? 1.0 : -1.0);
    // The deviation is the modulation index times half the rate. For example, an index of 1 at
    // 1250 bit/s gives ±625 Hz.
    const double deviationHz = settings.modulationIndex * b.dataRate / 2.0;
    const double fs = signal.sampleRate;
    const bool iq = signal.output == TxOutput::Iq;
    // The burst covers samples ceil(start·fs) up to ceil(end·fs), capped at the signal length. In
    // I/Q mode that length is half the number of stored values.
    const int64_t first = static_cast<int64_t>(std::ceil(b.startSeconds * fs));
    const int64_t last = std::min(static_cast<int64_t>(std::ceil(b.endSeconds() * fs)),
                                  static_cast<int64_t>(signal.values.size() / (iq ? 2 : 1)));
    for (int64_t n = first; n < last; n++) {
        const double t = static_cast<double>(n) / fs;
        // With linear drift the frequency at t is centre + offset + doppler·t. Its integral adds
        // the t²/2 term.
        const double carrier = TWO_PI * ((centreHz + settings.offsetHz) * t +
                                         settings.dopplerHzPerSecond * t * t / 2.0);
        const double phase = carrier + phaseOffset + dataPhase(b, prefix, deviationHz, t);
        if (iq) {
            signal.values[2 * n] += static_cast<float>(std::cos(phase));
            signal.values[2 * n + 1] += static_cast<float>(std::sin(phase));
        } else {
            signal.values[n] += static_cast<float>(std::cos(phase));
        }
    }
    // The next burst continues the data phase where this one ended.
    phaseOffset += TWO_PI * deviationHz * prefix.back() / b.dataRate;
}

// Clamps before rounding so the cast never sees a value outside the range of T.
template <typename T> T quantised(double v, double lowest, double highest)
{
    return static_cast<T>(std::lround(std::clamp(v, lowest, highest)));
}

} // namespace

TxPlan txPlan(const std::vector<TxPacket> &packets, const TxSettings &settings,
              std::string *error)
{
    TxPlan plan;
    // The timeline starts after leadSeconds. Each announced packet gets a sync burst at 1250
    // bit/s, then syncGapSeconds, then its data burst, then packetGapSeconds.
    double t = settings.leadSeconds;
    for (size_t i = 0; i < packets.size(); i++) {
        const TxPacket &packet = packets[i];
        if (!knownRate(packet.dataRate)) {
            *error = "unknown data rate " + std::to_string(packet.dataRate);
            return {};
        }
        std::vector<uint8_t> frame = txCodedFrame(*packet.mode, packet.data, error);
        // An empty frame means txCodedFrame has already set *error. The unknown-rate check comes
        // first.
        if (frame.empty())
            return {};
        if (i == 0)
            plan.referenceRate = packet.dataRate;
        if (packet.mode->mode != TX_RAW_MODE && packet.announced) {
            plan.bursts.push_back(burst(t, TX_SYNC_FRAME_RATE,
                                        txSyncFrame(packet.dataRate, packet.mode->mode),
                                        settings.preambleBytes, true));
            t = plan.bursts.back().endSeconds() + settings.syncGapSeconds;
        }
        plan.bursts.push_back(
            burst(t, packet.dataRate, std::move(frame), settings.preambleBytes, false));
        t = plan.bursts.back().endSeconds() + settings.packetGapSeconds;
    }
    // The last packet gap is taken back and trailSeconds added. With no packets, the duration is
    // lead plus trail.
    plan.durationSeconds = t - (packets.empty() ? 0.0 : settings.packetGapSeconds) +
                           settings.trailSeconds;
    return plan;
}

TxSignal txRender(const TxPlan &plan, const TxSettings &settings)
{
    TxSignal signal{settings.output, sampleRateOf(settings.output), {}, 0.0};
    const bool iq = settings.output == TxOutput::Iq;
    const size_t samples = static_cast<size_t>(std::ceil(plan.durationSeconds * signal.sampleRate));
    signal.values.assign(samples * (iq ? 2 : 1), 0.0f);

    const double centreHz = iq ? 0.0 : TX_AUDIO_CENTRE_HZ;
    double phaseOffset = 0.0;
    for (const TxBurst &b : plan.bursts)
        addBurst(signal, b, settings, centreHz, phaseOffset);

    // Unit amplitude: per-component signal power 1/2 (IQ) or total power 1/2 (audio).
    const double ebN0 = std::pow(10.0, settings.ebN0Db / 10.0);
    // For unit amplitude, Eb is power / rate, and noise of one-sided density N0 sampled at fs has
    // variance N0·fs/2 per real component. That gives fs / (2·rate·EbN0) for I/Q and fs /
    // (4·rate·EbN0) for real audio. For example, audio at fs = 48000, 1250 bit/s and 10 dB gives
    // variance 0.96.
    const double variance =
        signal.sampleRate / ((iq ? 2.0 : 4.0) * plan.referenceRate * ebN0);
    // The converters map this rms to a quarter of full scale, which leaves headroom before
    // clamping.
    signal.rms = std::sqrt(0.5 + variance);
    if (variance > 0.0) {
        // A fixed seed gives the same noise on each render.
        std::mt19937_64 rng(settings.seed);
        std::normal_distribution<double> noise(0.0, std::sqrt(variance));
        for (float &v : signal.values)
            v += static_cast<float>(noise(rng));
    }
    return signal;
}

std::vector<int16_t> txAudioSamples(const TxSignal &signal)
{
    const double scale = 0.25 * 32767.0 / signal.rms;
    std::vector<int16_t> out(signal.values.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = quantised<int16_t>(signal.values[i] * scale, -32768.0, 32767.0);
    return out;
}

std::vector<uint8_t> txIqU8Samples(const TxSignal &signal)
{
    // The unsigned 8-bit format centres zero at 127.5, so the full range 0..255 spans ±127.5.
    const double scale = 0.25 * 127.5 / signal.rms;
    std::vector<uint8_t> out(signal.values.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = quantised<uint8_t>(127.5 + signal.values[i] * scale, 0.0, 255.0);
    return out;
}

std::vector<float> txIqF32Samples(const TxSignal &signal)
{
    const double scale = 0.25 / signal.rms;
    std::vector<float> out(signal.values.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = static_cast<float>(std::clamp(signal.values[i] * scale, -1.0, 1.0));
    return out;
}
