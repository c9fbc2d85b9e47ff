#pragma once
// FskDemod: the non-coherent two-tone FSK demodulator behind both receive paths (sound card and
// RTL-SDR). A plain record with free functions, single precision, buffers from the C allocator.
//
// Each complex input sample passes, in order:
//   1. cncoMix     - the oscillator moves the signal's centre frequency to 0 Hz;
//   2. avgPush     - running sum over one bit;
//   3. avgDecPush  - integrate and dump to two outputs per bit;
//   4. discPush    - cross-product discriminator with a slow mean;
//   5. slicerPush  - called by the front end once per pair of discriminator outputs: hunts the
//                    sync word 0x2DD4 on both sample phases all the time; every match starts a
//                    candidate packet of its own, gathered on its phase until it is complete.
// FskPacketGatherer runs this chain for the front ends.
//
// An instance belongs to one thread; nothing here locks or keeps global state. When a buffer
// cannot be allocated the process prints a fixed text on standard output (no line end) and
// exits with status 1.

#include <cstdint>

// One complex sample: a pair of 32-bit floats.
struct FskComplex
{
    float re;
    float im;
};

// One discriminator output: the value and the slow mean it is compared against.
struct FskDiscOutput
{
    float d;
    float mean;
};

enum class FskInstance : uint8_t { Sdr, Audio };

constexpr int32_t FSK_SDR_SAMPLE_RATE = 250000;  // Hz
constexpr int32_t FSK_AUDIO_SAMPLE_RATE = 42500; // Hz, after resampleAudioBlock
constexpr int32_t FSK_AUDIO_INPUT_RATE = 44100;  // Hz, sound-card samples
constexpr int32_t FSK_AUDIO_DATA_RATE = 1250;    // bit/s
constexpr int32_t FSK_AUDIO_CORRECTION = 1500;   // Hz, centre of the audio tones
constexpr int32_t FSK_DEFAULT_DATA_RATE = 1250;  // bit/s
constexpr uint16_t FSK_SYNC_WORD = 0x2DD4;       // first bit on air is the most significant

// The slicer gathers at most this many candidate packets at once, each at most this long (the
// longest frame on air, RA2048). A match beyond the limit drops the oldest candidate.
constexpr int32_t FSK_MAX_CANDIDATES = 8;
constexpr int32_t FSK_MAX_PACKET_BYTES = 4100;

// Only at this rate the half-bit lengths do not divide evenly (5 samples per bit): the
// decimator then alternates dumps of 2 and 3 samples, exactly two outputs per bit.
constexpr int32_t FSK_ALTERNATING_DUMP_RATE = 50000;

// A packet being gathered since its sync word matched on one sample phase.
struct FskCandidate
{
    bool inUse;
    uint8_t phase;     // 1 phase A, 2 phase B
    int64_t start;     // decision position of the sync word's last bit: 2 x pair (A), + 1 (B)
    int32_t count;     // bits gathered
    uint8_t byte;      // byte being assembled, most significant bit first
    float syncMargin;  // sum of the sync word's decision margins |d - mean| on its phase
    uint8_t bytes[FSK_MAX_PACKET_BYTES];
};

struct FskDemod
{
    FskInstance instance; // chooses the allocation-failure texts

    struct
    {
        int32_t length;    // table entries = sample rate in Hz: one table step is 1 Hz
        int32_t step;      // entries advanced per sample = |correction| in Hz, below length
        FskComplex *table; // one period of the complex exponential
        int32_t phase;     // current table index, below length
    } cnco;

    struct
    {
        int32_t length;     // samples per bit = sample rate / data rate
        FskComplex *buffer; // last `length` inputs
        float sumRe;        // running sums of buffer, carried from sample to sample
        float sumIm;
        int32_t index; // next slot to overwrite
    } avg;

    struct
    {
        int32_t length;     // samples per half bit = sample rate / (2 x data rate)
        FskComplex *buffer; // inputs since the last output (room for length + 1)
        int32_t index;      // entries held
        int32_t dumpLength; // entries summed into the next output: length, or length + 1 on
                            // every second dump at FSK_ALTERNATING_DUMP_RATE
        bool alternating;   // dumps alternate between length and length + 1
    } avgDec;

    struct
    {
        float prevRe; // previous decimated sample
        float prevIm;
        float mean; // first-order average of d, weight 1/64
    } disc;

    struct
    {
        uint16_t regA; // sync shift registers of sample phase A and B, shifted on every pair
        uint16_t regB;
        // The decision margins |d - mean| of the last 16 pairs on each phase, by pair modulo 16.
        float marginA[16];
        float marginB[16];
        int64_t pairs;    // pairs of decisions taken so far
        int32_t inFlight; // candidates in use
        int64_t dropped;  // candidates dropped because all were in use
        FskCandidate candidates[FSK_MAX_CANDIDATES];
    } slicer;
};

// SDR instance: 250000 samples/s, correction df in Hz (a component at +df Hz is moved to 0 Hz),
// dataRate in bit/s. A rate outside 1..125000 bit/s is replaced by 1250.
FskDemod *fskDemodNewSdr(int df, int dataRate);

// Audio instance: 42500 samples/s, correction +1500 Hz, 1250 bit/s, all fixed.
FskDemod *fskDemodNewAudio();

// Frees the three buffers and the record; null is accepted.
void fskDemodFree(FskDemod *demod);

// Rebuilds the oscillator table for a new correction df (Hz) and keeps the phase. Mixing
// multiplies by e^(-j 2 pi df n / length) whatever the sign; df is taken modulo the sample rate.
void cncoRetune(FskDemod *demod, int df);

// SDR instance: new one-bit and half-bit lengths for dataRate (bit/s). The moving sum restarts
// from zero, the decimator from empty; oscillator, discriminator and slicer keep their state.
// Returns false and changes nothing for a rate outside 1..125000 bit/s.
bool fskDemodSetDataRate(FskDemod *demod, int dataRate);

// A 16-bit audio sample as the complex value (s / 32768, 0).
FskComplex sampleFromInt16(int16_t s);

// Nearest-sample decimation of one second of audio, 44100 Hz to 42500 Hz, without filtering:
// in[44100] -> out[42500]; every output is written.
void resampleAudioBlock(const FskComplex *in, FskComplex *out);

// Step 1: x times the oscillator; advances the phase.
FskComplex cncoMix(FskDemod *demod, FskComplex x);

// Step 2: the running sums over the last avg.length inputs (not divided by the length).
FskComplex avgPush(FskDemod *demod, FskComplex x);

// Step 3: true when *out holds a new output, the sum of the inputs held before x (summed
// oldest first). The first output comes with input length + 1, then one every length inputs.
bool avgDecPush(FskDemod *demod, FskComplex x, FskComplex *out);

// Step 4: d = Im(w x conj(previous w)), unnormalised, and the updated slow mean.
FskDiscOutput discPush(FskDemod *demod, FskComplex w);

// Step 5, once per pair of discriminator outputs (phase A the first member, phase B the second).
// Every candidate in flight takes the bit of its phase; then both shift registers take theirs, and
// an exact match of the sync word starts a candidate. A match on one phase next to the start of a
// candidate on the other (half a bit apart: the same sync word seen by both phases) belongs to that
// candidate, which goes on with the phase whose sync word was decided with the larger total margin
// |d - mean| (the phase sampled nearer the middle of the bits); on equal margins the earlier match
// keeps it, phase A when both match in the same pair. With all candidates in use
// the oldest is dropped (counted in slicer.dropped). Returns the bytes of the candidate that
// reached 8 x packetLength bits with this pair (at most one does), valid until the next call, or
// null. packetLength (1..FSK_MAX_PACKET_BYTES bytes) is read anew on every call; with another
// length no candidate is started.
const uint8_t *slicerPush(FskDemod *demod, float dA, float meanA, float dB, float meanB,
                          int packetLength);

// Drops every candidate in flight (a new packet length is in force); the registers go on.
// Returns the number dropped.
int slicerDropCandidates(FskDemod *demod);
