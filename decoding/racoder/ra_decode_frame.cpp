/*
 * Adapts the repeat-accumulate decoder to received frames. It picks k from the frame size,
 * configures the code, turns bytes or given soft values into per-bit log-likelihood ratios, runs
 * ra_decode, and packs the decoded words into bytes, low byte first.
 */
#include "ra_decode_frame.h"

#include "ra_config.h"
#include "ra_decoder_gen.h"

#include <QtDebug>

#include <algorithm>
#include <vector>

namespace {

constexpr int ITERATIONS = 20;
constexpr int MIN_DATA_LENGTH = 4;

int dataLengthFor(int frameBytes)
{
    int k = MIN_DATA_LENGTH;
    // For 68 bytes, 68 / 4 = 17, so k doubles 4 → 8 → 16 and stops because 32 > 17. Then n = 16 +
    // 3·6 = 34, and 2n = 68 fits. The same k for 80 bytes expects 68, so the frame fails.
    while (k * 2 <= frameBytes / 4 && k < RA_MAX_DATA_LENGTH)
        k *= 2;
    return k;
}

// Configures the code for a frame of frameBytes; false (with the warning) when no size fits.
bool configureFor(int frameBytes)
{
    ra_config(static_cast<uint16_t>(dataLengthFor(frameBytes)));
    if (frameBytes == 2 * ra_code_length)
        return true;
    qWarning() << "mismatching packet size for racoder: expected:" << 2 * ra_code_length
               << "actual:" << frameBytes;
    return false;
}

QByteArray decodeWords(const float *llr, std::vector<uint16_t> *words)
{
    words->assign(static_cast<size_t>(ra_data_length), 0);
    ra_decode(llr, words->data(), ITERATIONS);
    QByteArray data(2 * ra_data_length, '\0');
    for (int i = 0; i < ra_data_length; i++) {
        data[2 * i] = static_cast<char>((*words)[static_cast<size_t>(i)] & 0xFF);
        data[2 * i + 1] = static_cast<char>((*words)[static_cast<size_t>(i)] >> 8);
    }
    return data;
}

} // namespace

RaFrameResult ra_decode_frame(const QByteArray &frame)
{
    if (!configureFor(frame.size()))
        return {true, QByteArray()};

    std::vector<float> llr(static_cast<size_t>(ra_code_length) * RA_BITCOUNT);
    for (int i = 0; i < ra_code_length; i++) {
        const unsigned word = static_cast<uint8_t>(frame[2 * i]) |
                              static_cast<unsigned>(static_cast<uint8_t>(frame[2 * i + 1])) << 8;
        for (int j = 0; j < RA_BITCOUNT; j++)
            llr[RA_BITCOUNT * i + j] = (word >> j & 1) ? -1.0f : 1.0f;
    }

    std::vector<uint16_t> words;
    return {false, decodeWords(llr.data(), &words)};
}

RaFrameResult ra_decode_checked_frame(int frameBytes, const std::vector<float> &llr)
{
    // The size is checked after configuring, and llr must hold one value for each of the frame's
    // 8·frameBytes bits.
    if (!configureFor(frameBytes) || llr.size() != static_cast<size_t>(8 * frameBytes))
        return {true, QByteArray()};
    std::vector<uint16_t> words;
    const QByteArray data = decodeWords(llr.data(), &words);
    // Any disagreeing code bit marks the result failed; the data are kept anyway.
    return {ra_unsatisfied_code_bits(llr.data(), words.data()) != 0, data};
}
