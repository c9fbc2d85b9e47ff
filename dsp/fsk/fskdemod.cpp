/*
 * Builds and runs an FSK demodulator, one step per call. A table oscillator shifts the input in
 * frequency, a moving sum and an integrate-and-dump stage filter and decimate it, and a
 * discriminator turns phase change into a frequency value with a slow mean. A slicer then decides
 * bits on two half-bit-apart streams, hunts each for the 16-bit sync word and gathers bytes in a
 * fixed set of candidate slots counted by inFlight. All state lives in one calloc'd FskDemod, so
 * phases, sums and counters start at zero.
 */
#include "fskdemod.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Keeps avgDec.length at least 1 at the SDR rate.
constexpr int32_t MAX_DATA_RATE = FSK_SDR_SAMPLE_RATE / 2;
constexpr double PI = 3.14159265358979323846;

enum class Buffer { Table, Avg, AvgDec };

const char *allocationFailureText(FskInstance instance, Buffer buffer)
{
    static const char *const texts[2][3] = {
        {"COULD NOT ALLOCATE MEMORY FOR SDR CNCO", "COULD NOT ALLOCATE MEMORY FOR SDR AVG",
         "COULD NOT ALLOCATE MEMORY FOR SDR AVG DEC"},
        {"COULD NOT ALLOCATE MEMORY AUDIO CNCO", "COULD NOT ALLOCATE MEMORY FOR AUDIO AVG",
         "COULD NOT ALLOCATE MEMORY FOR AUDIO AVG DEC"}};
    return texts[instance == FskInstance::Audio][static_cast<int>(buffer)];
}

// Zeroed samples from the C allocator; ends the process when there is no memory.
FskComplex *allocateSamples(int32_t count, FskInstance instance, Buffer buffer)
{
    void *memory = std::calloc(static_cast<size_t>(count), sizeof(FskComplex));
    if (!memory) {
        std::fputs(allocationFailureText(instance, buffer), stdout);
        std::fflush(stdout);
        std::exit(1);
    }
    return static_cast<FskComplex *>(memory);
}

bool validDataRate(int dataRate)
{
    // Zero and negative rates would divide by zero or give negative lengths in setupFilters.
    return dataRate >= 1 && dataRate <= MAX_DATA_RATE;
}

// Lengths and buffers of steps 2 and 3 for a sample rate and data rate; frees earlier buffers.
void setupFilters(FskDemod *demod, int32_t sampleRate, int32_t dataRate)
{
    // On the first call from newDemod these are still null from calloc, and freeing null does
    // nothing.
    std::free(demod->avg.buffer);
    std::free(demod->avgDec.buffer);
    // At 42500 Hz and 1250 bit/s the moving sum spans 34 samples and a dump collects 17.
    demod->avg.length = sampleRate / dataRate;
    demod->avg.buffer = allocateSamples(demod->avg.length, demod->instance, Buffer::Avg);
    demod->avg.sumRe = 0;
    demod->avg.sumIm = 0;
    demod->avg.index = 0;
    demod->avgDec.length = sampleRate / (2 * dataRate);
    demod->avgDec.alternating = dataRate == FSK_ALTERNATING_DUMP_RATE;
    // One slot more than length, since alternating dumps collect length + 1 samples every other
    // time.
    demod->avgDec.buffer =
        allocateSamples(demod->avgDec.length + 1, demod->instance, Buffer::AvgDec);
    demod->avgDec.index = 0;
    demod->avgDec.dumpLength = demod->avgDec.length;
}

void buildTable(FskDemod *demod, int df)
{
    const int32_t length = demod->cnco.length;
    // For df > 0 the sine is negated, giving e^(-jθ), so cncoMix shifts the signal down by df Hz;
    // df < 0 shifts it up.
    const float s = df < 0 ? 1.0f : -1.0f;
    for (int32_t i = 0; i < length; i++) {
        const float theta = static_cast<float>(i * (2.0 * PI / length));
        demod->cnco.table[i] = {std::cos(theta), s * std::sin(theta)};
    }
    // |df| in 64 bits: the magnitude of INT_MIN does not fit an int.
    const int64_t magnitude = df < 0 ? -static_cast<int64_t>(df) : df;
    // The table holds one cycle over sampleRate entries, so stepping |df| entries per sample turns
    // |df| cycles a second; df = 1000 at 42500 Hz steps 1000 entries a sample.
    demod->cnco.step = static_cast<int32_t>(magnitude % length);
}

FskDemod *newDemod(FskInstance instance, int32_t sampleRate, int df, int dataRate)
{
    FskDemod *demod = static_cast<FskDemod *>(std::calloc(1, sizeof(FskDemod)));
    if (!demod) {
        std::fputs(allocationFailureText(instance, Buffer::Table), stdout);
        std::fflush(stdout);
        std::exit(1);
    }
    demod->instance = instance;
    demod->cnco.length = sampleRate;
    demod->cnco.table = allocateSamples(sampleRate, instance, Buffer::Table);
    buildTable(demod, df);
    // An invalid rate falls back to the default instead of failing.
    setupFilters(demod, sampleRate, validDataRate(dataRate) ? dataRate : FSK_DEFAULT_DATA_RATE);
    return demod;
}

} // namespace

FskDemod *fskDemodNewSdr(int df, int dataRate)
{
    return newDemod(FskInstance::Sdr, FSK_SDR_SAMPLE_RATE, df, dataRate);
}

FskDemod *fskDemodNewAudio()
{
    return newDemod(FskInstance::Audio, FSK_AUDIO_SAMPLE_RATE, FSK_AUDIO_CORRECTION,
                    FSK_AUDIO_DATA_RATE);
}

void fskDemodFree(FskDemod *demod)
{
    if (!demod)
        return;
    std::free(demod->cnco.table);
    std::free(demod->avg.buffer);
    std::free(demod->avgDec.buffer);
    std::free(demod);
}

void cncoRetune(FskDemod *demod, int df)
{
    buildTable(demod, df);
}

bool fskDemodSetDataRate(FskDemod *demod, int dataRate)
{
    if (!validDataRate(dataRate))
        return false;
    // Rebuilds the filters at the SDR sample rate; an invalid rate returns false and keeps the old
    // filters.
    setupFilters(demod, FSK_SDR_SAMPLE_RATE, dataRate);
    return true;
}

FskComplex sampleFromInt16(int16_t s)
{
    // Scales to [-1, 1): -32768 becomes -1.0 and 32767 just under 1.0.
    return {static_cast<float>(s) * (1.0f / 32768.0f), 0.0f};
}

void resampleAudioBlock(const FskComplex *in, FskComplex *out)
{
    for (int i = 0; i < FSK_AUDIO_INPUT_RATE; i++) {
        // Input i lands on round(i·42500/44100), so neighbours land on the same or the next output
        // and the later of two overwrites it; 44099 maps to 42499, the last slot.
        const float k = std::round(static_cast<float>(i) * 42500.0f / 44100.0f);
        out[static_cast<int>(k)] = in[i];
    }
}

FskComplex cncoMix(FskDemod *demod, FskComplex x)
{
    const FskComplex t = demod->cnco.table[demod->cnco.phase];
    demod->cnco.phase += demod->cnco.step;
    if (demod->cnco.phase >= demod->cnco.length)
        demod->cnco.phase -= demod->cnco.length;
    return {x.re * t.re - x.im * t.im, x.re * t.im + x.im * t.re};
}

FskComplex avgPush(FskDemod *demod, FskComplex x)
{
    // A running sum over the last avg.length inputs, not divided: the slot's old value leaves the
    // sum as the new one enters, and the zeroed buffer makes early sums partial.
    FskComplex &slot = demod->avg.buffer[demod->avg.index];
    demod->avg.sumRe -= slot.re;
    demod->avg.sumIm -= slot.im;
    slot = x;
    demod->avg.sumRe += x.re;
    demod->avg.sumIm += x.im;
    if (++demod->avg.index == demod->avg.length)
        demod->avg.index = 0;
    return {demod->avg.sumRe, demod->avg.sumIm};
}

bool avgDecPush(FskDemod *demod, FskComplex x, FskComplex *out)
{
    auto &dec = demod->avgDec;
    // Collects dumpLength samples; the next call sums them, returns true and starts the next dump
    // with its own sample, so the first dump comes on call length + 1 and later ones every
    // dumpLength calls.
    if (dec.index != dec.dumpLength) {
        dec.buffer[dec.index++] = x;
        return false;
    }
    FskComplex sum = {0.0f, 0.0f};
    for (int32_t i = 0; i < dec.dumpLength; i++) {
        sum.re += dec.buffer[i].re;
        sum.im += dec.buffer[i].im;
    }
    *out = sum;
    dec.buffer[0] = x;
    dec.index = 1;
    if (dec.alternating)
        dec.dumpLength = dec.dumpLength == dec.length ? dec.length + 1 : dec.length;
    return true;
}

FskDiscOutput discPush(FskDemod *demod, FskComplex w)
{
    // Im(w·conj(prev)), proportional to the sine of the phase turned since the last output, so its
    // sign follows the frequency offset.
    const float d = w.im * demod->disc.prevRe - w.re * demod->disc.prevIm;
    demod->disc.prevRe = w.re;
    demod->disc.prevIm = w.im;
    // An exponential mean giving the new value a weight of 1/64.
    demod->disc.mean = 0.984375f * demod->disc.mean + 0.015625f * d;
    return {d, demod->disc.mean};
}

namespace {

bool gatherableLength(int packetLength)
{
    return packetLength >= 1 && packetLength <= FSK_MAX_PACKET_BYTES;
}

FskCandidate *candidateStartedAt(FskDemod *demod, uint8_t phase, int64_t start)
{
    for (FskCandidate &candidate : demod->slicer.candidates) {
        if (candidate.inUse && candidate.phase == phase && candidate.start == start)
            return &candidate;
    }
    return nullptr;
}

// A slot for a new candidate, marked in use: a free one, else the oldest (dropped).
FskCandidate *freeCandidate(FskDemod *demod)
{
    auto &s = demod->slicer;
    FskCandidate *oldest = nullptr;
    for (FskCandidate &candidate : s.candidates) {
        if (!candidate.inUse) {
            candidate.inUse = true;
            return &candidate;
        }
        if (!oldest || candidate.start < oldest->start)
            oldest = &candidate;
    }
    // The oldest slot is reused and its packet lost; inFlight drops here because syncMatched adds
    // one for the restart.
    s.dropped += 1;
    s.inFlight -= 1;
    return oldest;
}

// Restarts candidate on the sync word that ended at start on phase.
void restartCandidate(FskCandidate *candidate, uint8_t phase, int64_t start, float syncMargin)
{
    candidate->phase = phase;
    candidate->start = start;
    candidate->count = 0;
    candidate->byte = 0;
    candidate->syncMargin = syncMargin;
}

// The same sync word seen by both phases half a bit apart is one packet: a candidate already
// started on the other phase at otherStart takes this phase if its decisions were clearer.
// Otherwise a candidate of its own starts.
void syncMatched(FskDemod *demod, uint8_t phase, int64_t start, int64_t otherStart,
                 const float *margins)
{
    float syncMargin = 0.0f;
    // The registers hold 16 bits, so the ring of 16 margins is exactly the sync word's decisions;
    // their order does not matter to the sum.
    for (int i = 0; i < 16; i++)
        syncMargin += margins[i];
    // Phase 1 looks for a phase 2 start one half-bit earlier, phase 2 for a phase 1 start one
    // half-bit earlier.
    FskCandidate *sibling = candidateStartedAt(demod, phase == 1 ? 2 : 1, otherStart);
    if (sibling) {
        if (syncMargin > sibling->syncMargin)
            restartCandidate(sibling, phase, start, syncMargin);
        return;
    }
    restartCandidate(freeCandidate(demod), phase, start, syncMargin);
    demod->slicer.inFlight += 1;
}

// How clearly d was decided against mean; a NaN decision counts as no margin.
float decisionMargin(float d, float mean)
{
    const float margin = std::fabs(d - mean);
    // fabs of NaN is NaN, which fails this comparison.
    return margin >= 0.0f ? margin : 0.0f;
}

// Every candidate takes its phase's bit; returns the one this bit completed, if any.
FskCandidate *gatherBits(FskDemod *demod, int bitA, int bitB, int packetLength)
{
    FskCandidate *completed = nullptr;
    for (FskCandidate &candidate : demod->slicer.candidates) {
        if (!candidate.inUse)
            continue;
        const int bit = candidate.phase == 1 ? bitA : bitB;
        // Bits enter most significant first; every eighth bit stores the finished byte.
        candidate.byte = static_cast<uint8_t>((candidate.byte << 1) | bit);
        candidate.count += 1;
        if (candidate.count % 8 == 0)
            candidate.bytes[candidate.count / 8 - 1] = candidate.byte;
        if (candidate.count >= 8 * packetLength) {
            candidate.inUse = false;
            demod->slicer.inFlight -= 1;
            completed = &candidate;
        }
    }
    return completed;
}

void huntStep(FskDemod *demod, int bitA, int bitB, float marginA, float marginB, int packetLength)
{
    auto &s = demod->slicer;
    s.regA = static_cast<uint16_t>((s.regA << 1) | bitA);
    s.regB = static_cast<uint16_t>((s.regB << 1) | bitB);
    s.marginA[s.pairs % 16] = marginA;
    s.marginB[s.pairs % 16] = marginB;
    if (!gatherableLength(packetLength))
        return;
    // Positions count half bits: A at an even position, B at the next odd one.
    const int64_t positionA = 2 * s.pairs;
    const int64_t positionB = positionA + 1;
    if (s.regA == FSK_SYNC_WORD)
        syncMatched(demod, 1, positionA, positionA - 1, s.marginA);
    if (s.regB == FSK_SYNC_WORD)
        syncMatched(demod, 2, positionB, positionB - 1, s.marginB);
}

} // namespace

const uint8_t *slicerPush(FskDemod *demod, float dA, float meanA, float dB, float meanB,
                          int packetLength)
{
    const int bitA = dA > meanA ? 1 : 0;
    const int bitB = dB > meanB ? 1 : 0;
    // An out-of-range length drops every candidate, since none could complete.
    if (!gatherableLength(packetLength))
        slicerDropCandidates(demod);
    // Gathering comes before the hunt, so a candidate started by this call's sync word takes bits
    // only from the next call on.
    const FskCandidate *completed =
        demod->slicer.inFlight > 0 ? gatherBits(demod, bitA, bitB, packetLength) : nullptr;
    huntStep(demod, bitA, bitB, decisionMargin(dA, meanA), decisionMargin(dB, meanB), packetLength);
    demod->slicer.pairs += 1;
    // The bytes of the candidate this pair completed, else null; that slot is already free for
    // reuse.
    return completed ? completed->bytes : nullptr;
}

int slicerDropCandidates(FskDemod *demod)
{
    const int dropped = demod->slicer.inFlight;
    for (FskCandidate &candidate : demod->slicer.candidates)
        candidate.inUse = false;
    demod->slicer.inFlight = 0;
    return dropped;
}
