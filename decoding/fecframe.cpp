#include "fecframe.h"

#include "ao40.h"
#include "ra_decode_frame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int ao40ShortMode = 1;
constexpr int ao40Mode = 2;

// One hard symbol per bit, most significant bit of each byte first: 0x00 for 0, 0xFF for 1.
std::vector<std::uint8_t> hardSymbols(const QByteArray &frame, int symbolCount)
{
    std::vector<std::uint8_t> symbols(static_cast<size_t>(symbolCount));
    for (int i = 0; i < symbolCount; ++i) {
        const int bit = (static_cast<unsigned char>(frame.at(i / 8)) >> (7 - i % 8)) & 1;
        symbols[static_cast<size_t>(i)] = bit ? 0xFF : 0x00;
    }
    return symbols;
}

template <int Symbols, int DataBytes, int Codewords>
std::optional<QByteArray> decodeAo40(const QByteArray &frame,
                                     void (*decode)(const std::uint8_t *, std::uint8_t *,
                                                    std::int8_t *))
{
    const std::vector<std::uint8_t> symbols = hardSymbols(frame, Symbols);
    QByteArray data(DataBytes, '\0');
    std::int8_t errors[Codewords];
    decode(symbols.data(), reinterpret_cast<std::uint8_t *>(data.data()), errors);
    if (std::any_of(std::begin(errors), std::end(errors), [](std::int8_t e) { return e < 0; }))
        return std::nullopt;
    return data;
}

} // namespace

std::optional<QByteArray> decodeFecFrame(int mode, const QByteArray &frame)
{
    if (mode == ao40ShortMode)
        return decodeAo40<AO40SHORT_SYMBOLS, AO40SHORT_DATA_BYTES, AO40SHORT_CODEWORDS>(
            frame, &ao40short_decode);
    if (mode == ao40Mode)
        return decodeAo40<AO40_SYMBOLS, AO40_DATA_BYTES, AO40_CODEWORDS>(frame, &ao40_decode);
    const RaFrameResult result = ra_decode_frame(frame);
    if (result.failed)
        return std::nullopt;
    return result.data;
}
