#include "softfskreceiver.h"

#include "softfskchannel.h"
#include "syncframeprefix.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>

namespace {

constexpr int32_t SYNC_FRAME_RATE = 1250;
constexpr int SYNC_FRAME_BYTES = 70;
constexpr int SYNC_WORD_BITS = 16;
constexpr int PREFIX_BITS = 8 * SYNC_FRAME_PREFIX_BYTES;
constexpr int CODE_BITS = 8 * (SYNC_FRAME_BYTES - SYNC_FRAME_PREFIX_BYTES);
// The prefix's last bits, correlated first; the whole prefix only where they agree a little.
constexpr int PREFIX_TAIL_BITS = 64;

// Correlation (Pearson) of the received values with the known bits that a candidate needs. The
// sync word's threshold lets a few wrong bits through, so that noise starts candidates often;
// the forward error correction sorts them out. In noise the prefix's correlation has a standard
// deviation of 0.044: its threshold is far out of reach of noise, and a sync frame at 0 dB Eb/N0
// still passes it.
//
// The sync word's threshold is the lowest of these whose candidates, started by noise at the
// measured rate per bit, come at most SYNC_WORD_CANDIDATES_PER_SECOND times a second and bring
// the decoder at most SYNC_WORD_CANDIDATE_BITS coded bits a second to decode (each candidate
// costs the receiver its soft values, the decoder its FEC): 0.6 for every frame at 1250 bit/s,
// 0.65 at 12500 bit/s, up to 0.8 for RA2048 at 125000 bit/s. Below about 5 dB Eb/N0, where a
// higher threshold starts to miss sync words, the codes of the long frames fail anyway.
struct SyncWordThreshold
{
    float correlation;
    double candidatesPerBit; // measured in white noise
};
constexpr SyncWordThreshold SYNC_WORD_THRESHOLDS[] = {{0.6f, 0.0145},  {0.65f, 0.0058},
                                                      {0.7f, 0.0019},  {0.75f, 0.0005},
                                                      {0.8f, 0.00008}, {0.85f, 0.000008}};
constexpr double SYNC_WORD_CANDIDATES_PER_SECOND = 100;
constexpr double SYNC_WORD_CANDIDATE_BITS = 1e6;
float syncWordThreshold(int32_t dataRate, int packetLength)
{
    const double bitsPerCandidate = 8.0 * packetLength;
    for (const SyncWordThreshold &t : SYNC_WORD_THRESHOLDS) {
        const double perSecond = dataRate * t.candidatesPerBit;
        if (perSecond <= SYNC_WORD_CANDIDATES_PER_SECOND &&
            perSecond * bitsPerCandidate <= SYNC_WORD_CANDIDATE_BITS)
            return t.correlation;
    }
    return SYNC_WORD_THRESHOLDS[std::size(SYNC_WORD_THRESHOLDS) - 1].correlation;
}

constexpr float PREFIX_TAIL_THRESHOLD = 0.2f;
constexpr float PREFIX_THRESHOLD = 0.3f;

// Bits looked at to refine a coded frame's timing (spread over the frame).
constexpr int TIMING_BITS = 256;

// Symbols per unit of amplitude, and the smallest noise taken (relative to the amplitude).
constexpr float SYMBOL_SCALE = 64.0f;
constexpr float MIN_RELATIVE_NOISE = 0.05f;

// Candidates in flight on a lane at most; beyond it the oldest is dropped.
constexpr size_t MAX_CANDIDATES = 4096;

struct KnownBits
{
    uint8_t syncWord[SYNC_WORD_BITS];
    float syncWordSign[SYNC_WORD_BITS];
    uint8_t prefix[PREFIX_BITS];
    float prefixSign[PREFIX_BITS]; // +1 for a 1 bit, -1 for a 0 bit
    float tailSum;                 // of prefixSign over the last PREFIX_TAIL_BITS
    float prefixSum;               // over all
};

KnownBits makeKnownBits()
{
    KnownBits k{};
    for (int i = 0; i < SYNC_WORD_BITS; i++) {
        k.syncWord[i] = static_cast<uint8_t>(FSK_SYNC_WORD >> (SYNC_WORD_BITS - 1 - i) & 1);
        k.syncWordSign[i] = k.syncWord[i] ? 1.0f : -1.0f;
    }
    for (int i = 0; i < PREFIX_BITS; i++) {
        k.prefix[i] = static_cast<uint8_t>(SYNC_FRAME_PREFIX[i / 8] >> (7 - i % 8) & 1);
        k.prefixSign[i] = k.prefix[i] ? 1.0f : -1.0f;
        k.prefixSum += k.prefixSign[i];
        if (i >= PREFIX_BITS - PREFIX_TAIL_BITS)
            k.tailSum += k.prefixSign[i];
    }
    return k;
}

const KnownBits &knownBits()
{
    static const KnownBits bits = makeKnownBits();
    return bits;
}

// Whether the Pearson correlation of n values x with signs y (+-1, so sum y^2 = n), from their
// sums, reaches threshold (> 0). *score is then their covariance: the matched filter's output,
// largest at the right timing, where the correlation (blind to the values' size) is not: half a
// bit off, smaller values can correlate as well.
bool correlates(double sxy, double sx, double sxx, double sy, int n, float threshold, double *score)
{
    const double covariance = sxy - sx * sy / n;
    const double variances = (sxx - sx * sx / n) * (n - sy * sy / n);
    if (!(covariance > 0.0) || !(variances > 0.0) ||
        covariance * covariance < double(threshold) * threshold * variances)
        return false;
    *score = covariance;
    return true;
}

// The best position (by score) of a run of correlations above the threshold: it is taken once no
// better one has come within a bit after it.
struct Peak
{
    int64_t position = -1;
    double score = 0.0;

    // The position to take now, or -1.
    int64_t offer(int64_t p, bool above, double s, int window)
    {
        int64_t taken = -1;
        if (position >= 0 && p - position > window) {
            taken = position;
            position = -1;
        }
        if (above && (position < 0 || s > score)) {
            position = p;
            score = s;
        }
        return taken;
    }
};

struct Candidate
{
    int64_t position; // of the known bits' last bit
    SoftFrameLevels levels;
};

// The values of one sample phase (every N-th position, one per bit), the last PHASE_RING of them
// kept twice over so that any recent run is contiguous, with running sums over the last 16 (the
// sync word) and the last PREFIX_TAIL_BITS (the prefix's tail).
constexpr int PHASE_RING = 1024;

class PhaseValues
{
public:
    PhaseValues() : m_ring(2 * PHASE_RING, 0.0f) {}

    void push(float v)
    {
        const float leavingWord = m_ring[static_cast<size_t>(m_next + PHASE_RING - SYNC_WORD_BITS)];
        const float leavingTail =
            m_ring[static_cast<size_t>(m_next + PHASE_RING - PREFIX_TAIL_BITS)];
        m_ring[static_cast<size_t>(m_next)] = v;
        m_ring[static_cast<size_t>(m_next + PHASE_RING)] = v;
        m_next = (m_next + 1) & (PHASE_RING - 1);
        m_word.add(v, leavingWord);
        m_tail.add(v, leavingTail);
    }
    // The last count values (count <= PHASE_RING), oldest first.
    const float *last(int count) const { return m_ring.data() + m_next + PHASE_RING - count; }

    struct Sums
    {
        double sum = 0.0;
        double squares = 0.0;
        void add(double in, double out)
        {
            sum += in - out;
            squares += in * in - out * out;
        }
    };
    const Sums &word() const { return m_word; }
    const Sums &tail() const { return m_tail; }

private:
    std::vector<float> m_ring;
    int m_next = 0;
    Sums m_word;
    Sums m_tail;
};

// Sum of x[i] sign[i] over count values (count a multiple of 4).
inline float dot(const float *x, const float *sign, int count)
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    for (int i = 0; i < count; i += 4) {
        a += x[i] * sign[i];
        b += x[i + 1] * sign[i + 1];
        c += x[i + 2] * sign[i + 2];
        d += x[i + 3] * sign[i + 3];
    }
    return (a + b) + (c + d);
}

float sumOf(const float *x, int count, float *squares)
{
    float sum = 0.0f, sq = 0.0f;
    for (int i = 0; i < count; i++) {
        sum += x[i];
        sq += x[i] * x[i];
    }
    *squares = sq;
    return sum;
}

} // namespace

bool softMeasureLevels(const float *values, const uint8_t *bits, int count, SoftFrameLevels *levels)
{
    double sum[2] = {0.0, 0.0};
    int n[2] = {0, 0};
    for (int i = 0; i < count; i++) {
        sum[bits[i]] += values[i];
        n[bits[i]] += 1;
    }
    if (n[0] == 0 || n[1] == 0 || count < 3)
        return false;
    const double one = sum[1] / n[1];
    const double zero = sum[0] / n[0];
    const double amplitude = (one - zero) / 2;
    if (!(amplitude > 0.0))
        return false;
    double residual = 0.0;
    for (int i = 0; i < count; i++) {
        const double e = values[i] - (bits[i] ? one : zero);
        residual += e * e;
    }
    levels->dc = static_cast<float>((one + zero) / 2);
    levels->amplitude = static_cast<float>(amplitude);
    levels->noise = static_cast<float>(std::sqrt(residual / (count - 2)));
    return std::isfinite(levels->dc) && std::isfinite(levels->amplitude);
}

void softFrameFromValues(const float *values, int bits, const SoftFrameLevels &levels,
                         SoftFskFrame *frame)
{
    frame->symbols.resize(static_cast<size_t>(bits));
    frame->bytes.resize(static_cast<size_t>(bits / 8));
    const float scale = SYMBOL_SCALE / levels.amplitude;
    const float offset = 128.0f - levels.dc * scale;
    uint8_t *symbols = frame->symbols.data();
    // The values and levels are finite: clamped, truncation is the floor.
    int i = 0;
#if defined(__SSE2__)
    // Four at a time: a frame's thousands of symbols are most of what a candidate costs here.
    const __m128 scales = _mm_set1_ps(scale), offsets = _mm_set1_ps(offset);
    const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f);
    for (; i + 4 <= bits; i += 4) {
        const __m128 x = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(values + i), scales), offsets);
        const __m128i k = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(x, low), high));
        const __m128i words = _mm_packs_epi32(k, k);
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(symbols + i, &packed, 4);
    }
#endif
    for (; i < bits; i++)
        symbols[i] =
            static_cast<uint8_t>(std::min(std::max(values[i] * scale + offset, 0.0f), 255.0f));
    for (size_t byte = 0; byte < frame->bytes.size(); byte++) {
        unsigned packed = 0;
        for (size_t bit = 0; bit < 8; bit++)
            packed = packed << 1 | (symbols[8 * byte + bit] >> 7);
        frame->bytes[byte] = static_cast<uint8_t>(packed);
    }
    // Bits of amplitude +-1 in Gaussian noise of deviation r: LLR = 2 x / r^2, x = (symbol - 128)
    // / 64.
    const float relativeNoise = std::max(levels.noise / levels.amplitude, MIN_RELATIVE_NOISE);
    frame->llrPerStep = 2.0f / (SYMBOL_SCALE * relativeNoise * relativeNoise);
}

// One data rate's detector with the values of its recent positions, and the hunters that look
// at them: for sync frames (the 512-bit prefix) and for coded frames of a length (the sync word).
class SoftFskLane
{
public:
    SoftFskLane(int32_t sampleRate, int32_t dataRate)
        : m_channel(softChannelNew(sampleRate, dataRate)),
          m_n(m_channel ? m_channel->positionsPerBit : 1), m_phases(static_cast<size_t>(m_n)),
          m_known(knownBits())
    {
        const size_t needed =
            static_cast<size_t>(m_n) * (8 * FSK_MAX_PACKET_BYTES + PREFIX_BITS + CODE_BITS + 64);
        size_t size = 1;
        while (size < needed)
            size *= 2;
        m_history.assign(size, 0.0f);
        m_mask = static_cast<int64_t>(size) - 1;
    }
    ~SoftFskLane() { softChannelFree(m_channel); }
    SoftFskLane(const SoftFskLane &) = delete;
    SoftFskLane &operator=(const SoftFskLane &) = delete;

    bool valid() const { return m_channel != nullptr; }
    int32_t dataRate() const { return m_channel->dataRate; }
    int64_t candidatesStarted() const { return m_started; }

    // Coded frames of this many bytes from now on; 0 stops looking for them. Returns the number
    // of candidates dropped.
    int huntCoded(int packetLength)
    {
        int dropped = 0;
        if (packetLength != m_packetLength) {
            dropped = static_cast<int>(m_coded.size()) + (m_codedPeak.position >= 0 ? 1 : 0);
            m_coded.clear();
            m_codedPeak = Peak();
            m_packetLength = packetLength;
            m_threshold = syncWordThreshold(dataRate(), packetLength);
        }
        return dropped;
    }
    void huntSyncFrames(bool on) { m_huntPrefix = on; }

    void push(FskComplex x, int64_t sample, std::vector<SoftFskFrame> &frames)
    {
        float value;
        if (!softChannelPush(m_channel, x, &value))
            return;
        const int64_t p = m_channel->positions - 1;
        m_history[static_cast<size_t>(p & m_mask)] = value;
        PhaseValues &phase = m_phases[static_cast<size_t>(m_phase)];
        if (++m_phase == m_n)
            m_phase = 0;
        phase.push(value);
        if (m_huntPrefix)
            huntPrefix(phase, p, sample, frames);
        if (m_packetLength > 0)
            huntSyncWord(phase, p, sample, frames);
    }

private:
    float at(int64_t position) const { return m_history[static_cast<size_t>(position & m_mask)]; }

    // Values of count bits, one bit (N positions) apart, the last at position last.
    void valuesBefore(int64_t last, int count, float *out) const
    {
        for (int i = 0; i < count; i++)
            out[i] = at(last - static_cast<int64_t>(m_n) * (count - 1 - i));
    }

    void huntSyncWord(const PhaseValues &phase, int64_t p, int64_t sample,
                      std::vector<SoftFskFrame> &frames)
    {
        double score = 0.0;
        const bool above =
            p >= static_cast<int64_t>(m_n) * SYNC_WORD_BITS &&
            correlates(dot(phase.last(SYNC_WORD_BITS), m_known.syncWordSign, SYNC_WORD_BITS),
                       phase.word().sum, phase.word().squares, 0.0, SYNC_WORD_BITS, m_threshold,
                       &score);
        const int64_t taken = m_codedPeak.offer(p, above, score, m_n);
        if (taken >= 0) {
            if (m_coded.size() == MAX_CANDIDATES)
                m_coded.pop_front();
            m_coded.push_back({taken, {}});
            m_started += 1;
        }
        // The frame's timing is refined up to half a bit later: wait for those values too.
        const int bits = 8 * m_packetLength;
        const int64_t span = static_cast<int64_t>(m_n) * bits + m_n / 2;
        while (!m_coded.empty() && m_coded.front().position + span <= p) {
            emitCodedFrame(m_coded.front().position, bits, sample, frames);
            m_coded.pop_front();
        }
    }

    void huntPrefix(const PhaseValues &phase, int64_t p, int64_t sample,
                    std::vector<SoftFskFrame> &frames)
    {
        double score = 0.0;
        bool above = false;
        if (p >= static_cast<int64_t>(m_n) * PREFIX_BITS &&
            correlates(dot(phase.last(PREFIX_TAIL_BITS),
                           m_known.prefixSign + PREFIX_BITS - PREFIX_TAIL_BITS, PREFIX_TAIL_BITS),
                       phase.tail().sum, phase.tail().squares, m_known.tailSum, PREFIX_TAIL_BITS,
                       PREFIX_TAIL_THRESHOLD, &score)) {
            const float *prefix = phase.last(PREFIX_BITS);
            float squares = 0.0f;
            const float sum = sumOf(prefix, PREFIX_BITS, &squares);
            above = correlates(dot(prefix, m_known.prefixSign, PREFIX_BITS), sum, squares,
                               m_known.prefixSum, PREFIX_BITS, PREFIX_THRESHOLD, &score);
        }
        const int64_t taken = m_prefixPeak.offer(p, above, score, m_n);
        if (taken >= 0) {
            std::vector<float> values(PREFIX_BITS);
            valuesBefore(taken, PREFIX_BITS, values.data());
            Candidate c{taken, {}};
            if (softMeasureLevels(values.data(), m_known.prefix, PREFIX_BITS, &c.levels))
                m_syncFrames.push_back(c);
        }
        while (!m_syncFrames.empty() &&
               m_syncFrames.front().position + static_cast<int64_t>(m_n) * CODE_BITS <= p) {
            emitSyncFrame(m_syncFrames.front(), sample, frames);
            m_syncFrames.pop_front();
        }
    }

    // A sync frame: its prefix and code bits, with the levels of its prefix.
    void emitSyncFrame(const Candidate &c, int64_t sample, std::vector<SoftFskFrame> &frames)
    {
        std::vector<float> values(PREFIX_BITS + CODE_BITS);
        valuesBefore(c.position + static_cast<int64_t>(m_n) * CODE_BITS, PREFIX_BITS + CODE_BITS,
                     values.data());
        pushFrame(values, c.levels, true, sample, frames);
    }

    // A coded frame after the sync word that ended near position syncEnd. Its timing is the
    // position, within half a bit, where the frame's values are largest (over many bits the
    // sync word's peak is less precise); a frame within half a bit of the last one is that frame
    // again and is not handed out twice (one further off is another frame, and must not be taken
    // for a repeat: a candidate started by noise a bit before a real frame would hide it). The
    // amplitude and noise come from the sync word; the offset is the mean of the
    // frame's own values (its bits are balanced: scrambled or accumulated), which sixteen known
    // bits alone give too roughly.
    void emitCodedFrame(int64_t syncEnd, int bits, int64_t sample,
                        std::vector<SoftFskFrame> &frames)
    {
        const int stride = std::max(1, bits / TIMING_BITS);
        int64_t best = syncEnd;
        double bestScore = -1.0;
        for (int64_t shift = -(m_n / 2); shift <= m_n / 2; shift++) {
            double score = 0.0;
            for (int k = 0; k < bits; k += stride)
                score += std::fabs(at(syncEnd + shift + static_cast<int64_t>(m_n) * (k + 1)));
            if (score > bestScore) {
                bestScore = score;
                best = syncEnd + shift;
            }
        }
        if (std::llabs(best - m_lastCodedFrame) <= m_n / 2)
            return;
        float sync[SYNC_WORD_BITS];
        valuesBefore(best, SYNC_WORD_BITS, sync);
        SoftFrameLevels levels;
        if (!softMeasureLevels(sync, m_known.syncWord, SYNC_WORD_BITS, &levels))
            return;
        m_values.resize(static_cast<size_t>(bits));
        float sum = 0.0f;
        for (int k = 0; k < bits; k++) {
            const float v = at(best + static_cast<int64_t>(m_n) * (k + 1));
            m_values[static_cast<size_t>(k)] = v;
            sum += v;
        }
        levels.dc = sum / static_cast<float>(bits);
        m_lastCodedFrame = best;
        pushFrame(m_values, levels, false, sample, frames);
    }

    void pushFrame(const std::vector<float> &values, const SoftFrameLevels &levels, bool syncFrame,
                   int64_t sample, std::vector<SoftFskFrame> &frames)
    {
        SoftFskFrame frame;
        softFrameFromValues(values.data(), static_cast<int>(values.size()), levels, &frame);
        frame.endSample = sample;
        frame.dataRate = dataRate();
        frame.syncFrame = syncFrame;
        frames.push_back(std::move(frame));
    }

    SoftFskChannel *m_channel;
    int32_t m_n;
    std::vector<PhaseValues> m_phases; // by position modulo N
    int32_t m_phase = 0;               // of the next position
    const KnownBits &m_known;
    std::vector<float> m_history;
    std::vector<float> m_values; // a coded frame's, as it is handed out
    int64_t m_mask = 0;
    int m_packetLength = 0;
    float m_threshold = 1.0f; // of the sync word's correlation
    bool m_huntPrefix = false;
    Peak m_codedPeak;
    Peak m_prefixPeak;
    std::deque<Candidate> m_coded;
    std::deque<Candidate> m_syncFrames;
    int64_t m_started = 0;
    int64_t m_lastCodedFrame = -1000000; // timing of the last coded frame handed out
};

SoftFskReceiver::SoftFskReceiver(int32_t sampleRate, int32_t dataRate, int packetLength)
    : m_sampleRate(sampleRate), m_dataRate(dataRate), m_packetLength(packetLength),
      m_syncLane(std::make_unique<SoftFskLane>(sampleRate, SYNC_FRAME_RATE))
{
    m_syncLane->huntSyncFrames(true);
    attachHunters();
}

SoftFskReceiver::~SoftFskReceiver() = default;

bool SoftFskReceiver::setDataRate(int32_t dataRate)
{
    if (dataRate != m_dataRate) {
        m_dataRate = dataRate;
        dropCodedLane();
        attachHunters();
    }
    return dataRate >= 1 && m_sampleRate % dataRate == 0 && m_sampleRate / dataRate >= 2;
}

void SoftFskReceiver::dropCodedLane()
{
    if (!m_codedLane)
        return;
    m_candidatesOfOldLanes += m_codedLane->candidatesStarted();
    m_codedLane.reset();
}

bool SoftFskReceiver::setPacketLength(int packetLength)
{
    if (packetLength == m_packetLength)
        return false;
    m_packetLength = packetLength;
    return attachHunters() > 0;
}

int SoftFskReceiver::attachHunters()
{
    const bool coded = m_packetLength != SYNC_FRAME_BYTES && m_packetLength >= 1 &&
                       m_packetLength <= FSK_MAX_PACKET_BYTES;
    const int codedLength = coded ? m_packetLength : 0;
    if (m_dataRate == SYNC_FRAME_RATE || !coded) {
        dropCodedLane();
        return m_syncLane->huntCoded(m_dataRate == SYNC_FRAME_RATE ? codedLength : 0);
    }
    int dropped = m_syncLane->huntCoded(0);
    if (!m_codedLane) {
        auto lane = std::make_unique<SoftFskLane>(m_sampleRate, m_dataRate);
        if (!lane->valid())
            return dropped;
        m_codedLane = std::move(lane);
    }
    return dropped + m_codedLane->huntCoded(codedLength);
}

int64_t SoftFskReceiver::candidatesStarted() const
{
    return m_candidatesOfOldLanes + m_syncLane->candidatesStarted() +
           (m_codedLane ? m_codedLane->candidatesStarted() : 0);
}

inline void SoftFskReceiver::push(FskComplex centred, std::vector<SoftFskFrame> &frames)
{
    ++m_samplesPushed;
    m_syncLane->push(centred, m_samplesPushed, frames);
    if (m_codedLane)
        m_codedLane->push(centred, m_samplesPushed, frames);
}

void SoftFskReceiver::pushSamples(FskDemod *demod, const FskComplex *samples, size_t count,
                                  std::vector<SoftFskFrame> &frames)
{
    for (size_t i = 0; i < count; i++)
        push(cncoMix(demod, samples[i]), frames);
}

void SoftFskReceiver::pushIq8(FskDemod *demod, const uint8_t *iq, size_t byteCount,
                              std::vector<SoftFskFrame> &frames)
{
    for (size_t i = 0; i + 1 < byteCount; i += 2) {
        const FskComplex x = {static_cast<float>(iq[i]) - 128.0f,
                              static_cast<float>(iq[i + 1]) - 128.0f};
        push(cncoMix(demod, x), frames);
    }
}
