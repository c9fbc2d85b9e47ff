#include "softfskreceiver.h"

#include "softfskchannel.h"
#include "syncframeprefix.h"

#include <algorithm>
#include <cmath>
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
// measured rate per bit, bring the decoder at most SYNC_WORD_CANDIDATE_BITS coded bits a second
// to decode: 0.6 for every frame at 1250 bit/s and RA256 at 12500 bit/s; higher for long frames
// at high rates (RA2048 at 125000 bit/s: 0.8), where each candidate costs more and more come.
struct SyncWordThreshold
{
    float correlation;
    double candidatesPerBit; // measured in white noise
};
constexpr SyncWordThreshold SYNC_WORD_THRESHOLDS[] = {
    {0.6f, 0.0145}, {0.65f, 0.0058}, {0.7f, 0.0019}, {0.75f, 0.0005}, {0.8f, 0.00008},
    {0.85f, 0.000008}};
constexpr double SYNC_WORD_CANDIDATE_BITS = 1e6;
float syncWordThreshold(int32_t dataRate, int packetLength)
{
    const double bitsPerCandidate = 8.0 * packetLength;
    for (const SyncWordThreshold &t : SYNC_WORD_THRESHOLDS) {
        if (dataRate * t.candidatesPerBit * bitsPerCandidate <= SYNC_WORD_CANDIDATE_BITS)
            return t.correlation;
    }
    return SYNC_WORD_THRESHOLDS[std::size(SYNC_WORD_THRESHOLDS) - 1].correlation;
}

constexpr float PREFIX_TAIL_THRESHOLD = 0.2f;
constexpr float PREFIX_THRESHOLD = 0.3f;

// Bits looked at to refine a coded frame's timing (spread over the frame).
constexpr int TIMING_BITS = 1024;

// Symbols per unit of amplitude, and the smallest noise taken (relative to the amplitude).
constexpr float SYMBOL_SCALE = 64.0f;
constexpr float MIN_RELATIVE_NOISE = 0.05f;

// Candidates in flight on a lane at most; beyond it the oldest is dropped.
constexpr size_t MAX_CANDIDATES = 4096;

struct KnownBits
{
    uint8_t syncWord[SYNC_WORD_BITS];
    uint8_t prefix[PREFIX_BITS];
    float prefixSign[PREFIX_BITS]; // +1 for a 1 bit, -1 for a 0 bit
    float tailSum;                 // of prefixSign over the last PREFIX_TAIL_BITS
    float prefixSum;               // over all
};

KnownBits makeKnownBits()
{
    KnownBits k{};
    for (int i = 0; i < SYNC_WORD_BITS; i++)
        k.syncWord[i] = static_cast<uint8_t>(FSK_SYNC_WORD >> (SYNC_WORD_BITS - 1 - i) & 1);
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

// Pearson correlation from the sums over n values x against signs y (+-1, so sum y^2 = n).
float correlation(double sxy, double sx, double sxx, double sy, int n)
{
    const double vx = sxx - sx * sx / n;
    const double vy = n - sy * sy / n;
    if (vx <= 0.0 || vy <= 0.0)
        return 0.0f;
    return static_cast<float>((sxy - sx * sy / n) / std::sqrt(vx * vy));
}

// The best position of a run of correlations above the threshold: it is taken once no better
// one has come within a bit after it.
struct Peak
{
    int64_t position = -1;
    float rho = 0.0f;

    // The position to take now, or -1.
    int64_t offer(int64_t p, bool above, float r, int window)
    {
        int64_t taken = -1;
        if (position >= 0 && p - position > window) {
            taken = position;
            position = -1;
        }
        if (above && (position < 0 || r > rho)) {
            position = p;
            rho = r;
        }
        return taken;
    }
};

struct Candidate
{
    int64_t position; // of the known bits' last bit
    SoftFrameLevels levels;
};

} // namespace

bool softMeasureLevels(const float *values, const uint8_t *bits, int count,
                       SoftFrameLevels *levels)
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
    frame->bytes.assign(static_cast<size_t>(bits / 8), 0);
    const float scale = SYMBOL_SCALE / levels.amplitude;
    for (int i = 0; i < bits; i++) {
        const float s = std::floor(128.0f + (values[i] - levels.dc) * scale);
        const uint8_t symbol = s >= 255.0f ? 255 : s > 0.0f ? static_cast<uint8_t>(s) : 0;
        frame->symbols[static_cast<size_t>(i)] = symbol;
        if (symbol >= 128 && i / 8 < bits / 8)
            frame->bytes[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
    // Bits of amplitude +-1 in Gaussian noise of deviation r: LLR = 2 x / r^2, x = (symbol - 128) / 64.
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
          m_n(m_channel ? m_channel->positionsPerBit : 1)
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
        if (m_huntPrefix)
            huntPrefix(p, sample, frames);
        if (m_packetLength > 0)
            huntSyncWord(p, sample, frames);
    }

private:
    float at(int64_t position) const { return m_history[static_cast<size_t>(position & m_mask)]; }

    // Values of count bits, one bit (N positions) apart, the last at position last.
    void valuesBefore(int64_t last, int count, float *out) const
    {
        for (int i = 0; i < count; i++)
            out[i] = at(last - static_cast<int64_t>(m_n) * (count - 1 - i));
    }

    void huntSyncWord(int64_t p, int64_t sample, std::vector<SoftFskFrame> &frames)
    {
        float rho = 0.0f;
        const bool ready = p >= static_cast<int64_t>(m_n) * SYNC_WORD_BITS;
        if (ready) {
            double sxy = 0.0, sx = 0.0, sxx = 0.0;
            for (int i = 0; i < SYNC_WORD_BITS; i++) {
                const double x = at(p - static_cast<int64_t>(m_n) * (SYNC_WORD_BITS - 1 - i));
                sxy += knownBits().syncWord[i] ? x : -x;
                sx += x;
                sxx += x * x;
            }
            rho = correlation(sxy, sx, sxx, 0.0, SYNC_WORD_BITS);
        }
        const int64_t taken = m_codedPeak.offer(p, ready && rho >= m_threshold, rho, m_n);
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

    void huntPrefix(int64_t p, int64_t sample, std::vector<SoftFskFrame> &frames)
    {
        const KnownBits &k = knownBits();
        float rho = 0.0f;
        bool above = false;
        if (p >= static_cast<int64_t>(m_n) * PREFIX_BITS) {
            double sxy = 0.0, sx = 0.0, sxx = 0.0;
            addPrefixTerms(p, PREFIX_BITS - PREFIX_TAIL_BITS, PREFIX_BITS, &sxy, &sx, &sxx);
            rho = correlation(sxy, sx, sxx, k.tailSum, PREFIX_TAIL_BITS);
            if (rho >= PREFIX_TAIL_THRESHOLD) {
                addPrefixTerms(p, 0, PREFIX_BITS - PREFIX_TAIL_BITS, &sxy, &sx, &sxx);
                rho = correlation(sxy, sx, sxx, k.prefixSum, PREFIX_BITS);
                above = rho >= PREFIX_THRESHOLD;
            }
        }
        const int64_t taken = m_prefixPeak.offer(p, above, rho, m_n);
        if (taken >= 0) {
            std::vector<float> values(PREFIX_BITS);
            valuesBefore(taken, PREFIX_BITS, values.data());
            Candidate c{taken, {}};
            if (softMeasureLevels(values.data(), k.prefix, PREFIX_BITS, &c.levels))
                m_syncFrames.push_back(c);
        }
        while (!m_syncFrames.empty() &&
               m_syncFrames.front().position + static_cast<int64_t>(m_n) * CODE_BITS <= p) {
            emitSyncFrame(m_syncFrames.front(), sample, frames);
            m_syncFrames.pop_front();
        }
    }

    // Prefix bits from..to - 1 against the values ending at position p.
    void addPrefixTerms(int64_t p, int from, int to, double *sxy, double *sx, double *sxx) const
    {
        const float *sign = knownBits().prefixSign;
        float a = 0.0f, b = 0.0f, c = 0.0f;
        for (int i = from; i < to; i++) {
            const float x = at(p - static_cast<int64_t>(m_n) * (PREFIX_BITS - 1 - i));
            a += sign[i] * x;
            b += x;
            c += x * x;
        }
        *sxy += a;
        *sx += b;
        *sxx += c;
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
    // sync word's peak is less precise); a frame at the timing of the last one is not handed out
    // twice. The amplitude and noise come from the sync word; the offset is the mean of the
    // frame's own values (its bits are balanced: scrambled or accumulated), which sixteen known
    // bits alone give too roughly.
    void emitCodedFrame(int64_t syncEnd, int bits, int64_t sample, std::vector<SoftFskFrame> &frames)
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
        if (std::llabs(best - m_lastCodedFrame) < m_n)
            return;
        float sync[SYNC_WORD_BITS];
        valuesBefore(best, SYNC_WORD_BITS, sync);
        SoftFrameLevels levels;
        if (!softMeasureLevels(sync, knownBits().syncWord, SYNC_WORD_BITS, &levels))
            return;
        std::vector<float> values(static_cast<size_t>(bits));
        double sum = 0.0;
        for (int k = 0; k < bits; k++) {
            values[static_cast<size_t>(k)] = at(best + static_cast<int64_t>(m_n) * (k + 1));
            sum += values[static_cast<size_t>(k)];
        }
        levels.dc = static_cast<float>(sum / bits);
        m_lastCodedFrame = best;
        pushFrame(values, levels, false, sample, frames);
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
    std::vector<float> m_history;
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
    if (dataRate == m_dataRate)
        return true;
    m_dataRate = dataRate;
    if (m_codedLane) {
        m_candidatesOfOldLanes += m_codedLane->candidatesStarted();
        m_codedLane.reset();
    }
    attachHunters();
    return dataRate == SYNC_FRAME_RATE || m_codedLane || m_packetLength == SYNC_FRAME_BYTES;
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
        if (m_codedLane) {
            m_candidatesOfOldLanes += m_codedLane->candidatesStarted();
            m_codedLane.reset();
        }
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
