#pragma once
// The test transmitter: turns packets into what a satellite sends (per packet a sync frame at
// 1250 bit/s announcing rate and mode, a gap, then the coded frame at that rate) and modulates
// continuous-phase two-tone FSK, with white Gaussian noise over the whole recording (gaps
// included), a carrier offset and a linear Doppler ramp.
//
// Tones: bit 1 is the upper tone, bit 0 the lower, at +-h x R / 2 around the centre (R the
// burst's data rate, h the modulation index, so the tone spacing is h x R). Default h = 1: the
// orthogonal spacing of non-coherent FSK (the reference curve 0.5 exp(-Eb/2N0) assumes it), a
// quarter turn per half bit where the demodulator's half-bit discriminator is most sensitive.
// The one-bit moving sum keeps only 0.64 of a tone at 0.5 R (0.81 at 0.35 R): bench/
// fsk_sensitivity measures h = 0.7 2 to 3 dB better at 1250 and 12500 bit/s, but at 50000 bit/s
// (uneven half-bit dumps) it loses frames that h = 1 receives. The centre is 0 Hz for IQ and
// 1500 Hz for audio (tones at 875 and 2125 Hz at 1250 bit/s), plus the offset and the Doppler
// ramp.
//
// Eb/N0: Eb is the energy of one channel bit of the coded frame at its own data rate (the signal
// power divided by that rate); N0 is the one-sided noise density. Complex baseband of amplitude A
// with noise of variance s^2 per component at fs samples/s: Eb/N0 = A^2 fs / (2 s^2 R). A real
// audio tone of amplitude A with noise variance s^2: Eb/N0 = A^2 fs / (4 s^2 R). The signal
// amplitude is the same for every burst (one transmitter), so a sync frame sent slower than its
// coded frame has a proportionally higher Eb/N0.
//
// Bit timing is exact: bit k of a burst starting at t0 occupies [t0 + k/R, t0 + (k+1)/R) in
// seconds, whatever the samples per bit; the phase is integrated across sample boundaries.

#include "downlinkframes.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

enum class TxOutput { Audio, Iq };

constexpr double TX_AUDIO_SAMPLE_RATE = 44100.0;
constexpr double TX_IQ_SAMPLE_RATE = 250000.0;
constexpr double TX_AUDIO_CENTRE_HZ = 1500.0;

struct TxSettings
{
    TxOutput output = TxOutput::Iq;
    double ebN0Db = INFINITY;        // of the first coded frame; infinity: no noise
    double offsetHz = 0.0;           // carrier offset at time 0
    double dopplerHzPerSecond = 0.0; // the offset grows by this much per second
    double modulationIndex = 1.0;    // tone spacing / data rate
    double leadSeconds = 0.2;        // noise before the first burst
    double syncGapSeconds = 0.6;     // end of a sync frame to the start of its coded frame
    double packetGapSeconds = 0.6;   // end of a coded frame to the next packet
    double trailSeconds = 0.2;       // noise after the last burst
    int preambleBytes = 16;          // alternating bytes before the sync word
    uint64_t seed = 1;               // noise generator
};

struct TxPacket
{
    const TxModeInfo *mode;
    int dataRate; // bit/s of the coded frame
    std::vector<uint8_t> data;
    // False: no sync frame of its own; it follows the packet before in the same transmission,
    // as the parts of a file or spectrum do (the receivers stay on the announced rate and length).
    bool announced = true;
};

// One burst on the air: a frame (sync frame or coded frame) with its preamble, sync word and tail.
struct TxBurst
{
    double startSeconds;
    int dataRate;
    std::vector<uint8_t> frame; // the frame bytes the receiver should deliver
    std::vector<uint8_t> bits;  // everything sent, one bit per byte
    bool isSyncFrame;

    double endSeconds() const { return startSeconds + static_cast<double>(bits.size()) / dataRate; }
    // Time at which the sync word's last bit ends.
    double syncWordEndSeconds(int preambleBytes) const
    {
        return startSeconds + (8.0 * preambleBytes + 16.0) / dataRate;
    }
};

struct TxPlan
{
    std::vector<TxBurst> bursts;
    double durationSeconds = 0.0;
    int referenceRate = TX_SYNC_FRAME_RATE; // data rate the Eb/N0 refers to
};

// The bursts for packets sent one after the other. A raw packet is sent alone, without sync
// frame, and so is a packet that is not announced. Empty plan with *error set when a packet does
// not fit its mode or rate.
TxPlan txPlan(const std::vector<TxPacket> &packets, const TxSettings &settings,
              std::string *error);

// Modulated signal plus noise, unscaled: audio one value per sample, IQ re/im interleaved.
struct TxSignal
{
    TxOutput output;
    double sampleRate;
    std::vector<float> values;
    double rms; // expected per-component RMS of signal plus noise during a burst
};

TxSignal txRender(const TxPlan &plan, const TxSettings &settings);

// Sample formats. Levels are set like a receiver's AGC: during a burst the RMS is a quarter of
// full scale per component, so noise peaks rarely clip.
std::vector<int16_t> txAudioSamples(const TxSignal &signal); // 16-bit PCM
std::vector<uint8_t> txIqU8Samples(const TxSignal &signal);  // 127.5 + v, as a dongle delivers
std::vector<float> txIqF32Samples(const TxSignal &signal);   // within -1 .. 1

// Time of a sample in seconds.
inline double txSampleTime(const TxSignal &signal, int64_t sample)
{
    return static_cast<double>(sample) / signal.sampleRate;
}
