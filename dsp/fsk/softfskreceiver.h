#pragma once
// SoftFskReceiver: the soft-decision receiver, beside the standard one (FskPacketGatherer). It
// runs complex samples (moved to 0 Hz by the FskDemod oscillator) through tone detectors
// (SoftFskChannel) and hands back frames with one soft value per channel bit besides their hard
// bytes:
//   - sync frames (70 bytes at 1250 bit/s) are found by correlating the whole 512-bit known prefix
//     on a 1250 bit/s lane that always runs, whatever rate the coded frames are announced at;
//   - coded frames are started by a soft correlation with the sync word 0x2DD4 that tolerates
//     wrong bits; whether a candidate is a frame is for the forward error correction to say.
// Each frame's amplitude, offset and noise are measured on its own known bits (the sync word, or
// the 512-bit prefix) and held for the whole frame.
//
// Not thread-safe: the front end serialises every call, from one thread.

#include "fskdemod.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SoftFskFrame
{
    std::vector<uint8_t> bytes;   // hard decisions, most significant bit first
    std::vector<uint8_t> symbols; // one per bit, in order: 0 certainly 0 .. 255 certainly 1
    float llrPerStep;             // log-likelihood ratio of one symbol step (1 positive)
    int64_t endSample;            // samples pushed up to the one that completed the frame
    int32_t dataRate;             // bit/s of the lane that received it
    bool syncFrame;               // found by its 512-bit prefix
};

// Frame statistics held for one frame: the value of a 1 bit is dc + amplitude, of a 0 bit
// dc - amplitude, noise its standard deviation around them.
struct SoftFrameLevels
{
    float dc;
    float amplitude;
    float noise;
};

// Measures levels from count values of known bits (bits[i] 0 or 1); false when the values do not
// separate the two kinds of bits (no amplitude) or a kind is missing.
bool softMeasureLevels(const float *values, const uint8_t *bits, int count,
                       SoftFrameLevels *levels);

// The frame's symbols (and hard bytes, bits / 8 of them) for values of its bits; levels as
// measured. The symbol of a value is 128 + 64 (value - dc) / amplitude, clamped to 0..255; the
// hard bit is 1 from symbol 128 up.
void softFrameFromValues(const float *values, int bits, const SoftFrameLevels &levels,
                         SoftFskFrame *frame);

class SoftFskLane;

class SoftFskReceiver
{
public:
    // sampleRate: 250000 (SDR) or 42500 (sound card); dataRate and packetLength as in force.
    SoftFskReceiver(int32_t sampleRate, int32_t dataRate, int packetLength);
    ~SoftFskReceiver();
    SoftFskReceiver(const SoftFskReceiver &) = delete;
    SoftFskReceiver &operator=(const SoftFskReceiver &) = delete;

    // A new announced rate: coded frames are looked for on a lane of that rate from now on
    // (a fresh one; the 1250 bit/s lane goes on). False for a rate no lane can take.
    bool setDataRate(int32_t dataRate);
    // A new packet length: candidates started under the old one are dropped; true when one was.
    // Length 70 (sync frames) looks for sync frames only.
    bool setPacketLength(int packetLength);
    int32_t dataRate() const { return m_dataRate; }
    int packetLength() const { return m_packetLength; }

    void pushSamples(FskDemod *demod, const FskComplex *samples, size_t count,
                     std::vector<SoftFskFrame> &frames);
    // Interleaved unsigned 8-bit I and Q, each pair the sample (I - 128, Q - 128).
    void pushIq8(FskDemod *demod, const uint8_t *iq, size_t byteCount,
                 std::vector<SoftFskFrame> &frames);

    int64_t samplesPushed() const { return m_samplesPushed; }
    // Coded-frame candidates started so far (sync word correlations above the threshold).
    int64_t candidatesStarted() const;

private:
    void push(FskComplex centred, std::vector<SoftFskFrame> &frames);
    int attachHunters();
    void dropCodedLane();

    int32_t m_sampleRate;
    int32_t m_dataRate;
    int m_packetLength;
    int64_t m_samplesPushed = 0;
    int64_t m_candidatesOfOldLanes = 0;
    std::unique_ptr<SoftFskLane> m_syncLane;  // 1250 bit/s, always
    std::unique_ptr<SoftFskLane> m_codedLane; // the announced rate when it is not 1250 bit/s
};
