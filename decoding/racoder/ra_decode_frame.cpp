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
    while (k * 2 <= frameBytes / 4 && k < RA_MAX_DATA_LENGTH)
        k *= 2;
    return k;
}

} // namespace

RaFrameResult ra_decode_frame(const QByteArray &frame)
{
    ra_config(static_cast<uint16_t>(dataLengthFor(frame.size())));
    const int frameBytes = 2 * ra_code_length;
    if (frame.size() != frameBytes) {
        qWarning() << "mismatching packet size for racoder: expected:" << frameBytes
                   << "actual:" << frame.size();
        return {true, QByteArray()};
    }

    std::vector<float> llr(static_cast<size_t>(ra_code_length) * RA_BITCOUNT);
    for (int i = 0; i < ra_code_length; i++) {
        const unsigned word = static_cast<uint8_t>(frame[2 * i]) |
                              static_cast<unsigned>(static_cast<uint8_t>(frame[2 * i + 1])) << 8;
        for (int j = 0; j < RA_BITCOUNT; j++)
            llr[RA_BITCOUNT * i + j] = (word >> j & 1) ? -1.0f : 1.0f;
    }

    std::vector<uint16_t> words(static_cast<size_t>(ra_data_length));
    ra_decode(llr.data(), words.data(), ITERATIONS);
    QByteArray data(2 * ra_data_length, '\0');
    for (int i = 0; i < ra_data_length; i++) {
        data[2 * i] = static_cast<char>(words[i] & 0xFF);
        data[2 * i + 1] = static_cast<char>(words[i] >> 8);
    }
    return {false, data};
}
