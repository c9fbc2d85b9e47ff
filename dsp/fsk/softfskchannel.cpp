/*
 * Splits each bit into N integrate-and-dump positions, turns each position's sum so that the upper
 * tone sits at 0 Hz (and, by the conjugate turn, the lower tone), and keeps running sums of each
 * tone over the last N positions. softChannelNew precomputes the dump ends and a two-bit turn
 * table, and softChannelPush walks through both in step.
 */
#include "softfskchannel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int32_t RESUM_POSITIONS = 256;

int32_t positionsFor(int32_t samplesPerBit)
{
    // For example, 200 samples per bit give 8 positions, 20 give 4, and 5 give 5.
    if (samplesPerBit >= 32)
        return 8;
    return samplesPerBit >= 8 ? 4 : samplesPerBit;
}

} // namespace

SoftFskChannel *softChannelNew(int32_t sampleRate, int32_t dataRate)
{
    if (dataRate < 1 || sampleRate % dataRate != 0 || sampleRate / dataRate < 2)
        return nullptr;
    auto *channel = static_cast<SoftFskChannel *>(std::calloc(1, sizeof(SoftFskChannel)));
    if (!channel) {
        std::fputs("COULD NOT ALLOCATE MEMORY FOR SOFT CHANNEL", stdout);
        std::fflush(stdout);
        std::exit(1);
    }
    const int32_t spb = sampleRate / dataRate;
    const int32_t n = positionsFor(spb);
    channel->dataRate = dataRate;
    channel->samplesPerBit = spb;
    channel->positionsPerBit = n;
    // The ends are cumulative: 20 samples per bit and 4 positions give 5, 10, 15 and 20, and the
    // last end always equals samplesPerBit.
    for (int32_t i = 0; i < n; i++)
        channel->dumpEnd[i] = (i + 1) * spb / n;
    // The upper tone at +R/2 turns by pi per bit: its phase at the middle of each position's
    // samples, over two bits, taken back.
    for (int32_t m = 0; m < 2 * n; m++) {
        const int32_t i = m % n;
        const int32_t first = i == 0 ? 0 : channel->dumpEnd[i - 1];
        // With 20 samples per bit and N = 4, m = 4 is the first position of the second bit: middle
        // = 20 + 0.5 x (0 + 5 - 1) = 22, angle = -1.1 pi.
        const double middle = (m / n) * spb + 0.5 * (first + channel->dumpEnd[i] - 1);
        const double angle = -PI * middle / spb;
        channel->turn[m] = {static_cast<float>(std::cos(angle)),
                            static_cast<float>(std::sin(angle))};
    }
    return channel;
}

void softChannelFree(SoftFskChannel *channel)
{
    std::free(channel);
}

bool softChannelPush(SoftFskChannel *channel, FskComplex x, float *value)
{
    channel->dumpSum.re += x.re;
    channel->dumpSum.im += x.im;
    const int32_t n = channel->positionsPerBit;
    const int32_t i = channel->positionInBits % n;
    if (++channel->sampleInBit < channel->dumpEnd[i])
        return false;
    if (channel->sampleInBit == channel->samplesPerBit)
        channel->sampleInBit = 0;
    const FskComplex y = channel->dumpSum;
    channel->dumpSum = {0.0f, 0.0f};

    const FskComplex t = channel->turn[channel->positionInBits];
    if (++channel->positionInBits == 2 * n)
        channel->positionInBits = 0;
    // Upper tone down: y t; lower tone up: y conj(t).
    const FskComplex upper = {y.re * t.re - y.im * t.im, y.re * t.im + y.im * t.re};
    const FskComplex lower = {y.re * t.re + y.im * t.im, y.im * t.re - y.re * t.im};
    FskComplex &u = channel->upperSum, &l = channel->lowerSum;
    // Slot i still holds the same position from one bit earlier, which leaves the sum as the new
    // one enters.
    u.re += upper.re - channel->upper[i].re;
    u.im += upper.im - channel->upper[i].im;
    l.re += lower.re - channel->lower[i].re;
    l.im += lower.im - channel->lower[i].im;
    channel->upper[i] = upper;
    channel->lower[i] = lower;
    // Rounding would pile up in the running sums over hours: they are summed afresh now and then.
    if (--channel->untilResum <= 0) {
        channel->untilResum = RESUM_POSITIONS;
        u = l = {0.0f, 0.0f};
        for (int32_t k = 0; k < n; k++) {
            u.re += channel->upper[k].re;
            u.im += channel->upper[k].im;
            l.re += channel->lower[k].re;
            l.im += channel->lower[k].im;
        }
    }
    *value = (u.re * u.re + u.im * u.im) - (l.re * l.re + l.im * l.im);
    channel->positions += 1;
    return true;
}
