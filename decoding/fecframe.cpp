/*
 * Turns a received coded frame into the input its mode's decoder expects. AO-40 modes 1 and 2 take
 * one byte per coded bit: hard bytes 0x00/0xFF built from the frame bits, or soft bytes passed as
 * they are. Every other mode goes to the repeat-accumulate decoder, as raw bytes or as scaled
 * log-likelihood ratios. An AO-40 frame counts as decoded only if no codeword reports a negative
 * error count.
 */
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
    // The frame must hold at least symbolCount / 8 bytes.
    std::vector<std::uint8_t> symbols(static_cast<size_t>(symbolCount));
    for (int i = 0; i < symbolCount; ++i) {
        const int bit = (static_cast<unsigned char>(frame.at(i / 8)) >> (7 - i % 8)) & 1;
        symbols[static_cast<size_t>(i)] = bit ? 0xFF : 0x00;
    }
    return symbols;
}

template <int Symbols, int DataBytes, int Codewords>
std::optional<QByteArray> decodeAo40(const std::vector<std::uint8_t> &symbols,
                                     void (*decode)(const std::uint8_t *, std::uint8_t *,
                                                    std::int8_t *))
{
    // The decoder writes DataBytes bytes straight into this zero-filled buffer and one error count
    // per codeword into errors.
    QByteArray data(DataBytes, '\0');
    std::int8_t errors[Codewords];
    decode(symbols.data(), reinterpret_cast<std::uint8_t *>(data.data()), errors);
    // A single uncorrectable codeword rejects the whole frame.
    if (std::any_of(std::begin(errors), std::end(errors), [](std::int8_t e) { return e < 0; }))
        return std::nullopt;
    return data;
}

} // namespace

std::optional<QByteArray> decodeFecFrame(int mode, const QByteArray &frame)
{
    if (mode == ao40ShortMode)
        return decodeAo40<AO40SHORT_SYMBOLS, AO40SHORT_DATA_BYTES, AO40SHORT_CODEWORDS>(
            hardSymbols(frame, AO40SHORT_SYMBOLS), &ao40short_decode);
    if (mode == ao40Mode)
        return decodeAo40<AO40_SYMBOLS, AO40_DATA_BYTES, AO40_CODEWORDS>(
            hardSymbols(frame, AO40_SYMBOLS), &ao40_decode);
    const RaFrameResult result = ra_decode_frame(frame);
    if (result.failed)
        return std::nullopt;
    return result.data;
}

std::optional<QByteArray> decodeSoftFecFrame(int mode, const SoftSymbols &soft)
{
    const auto *symbols = reinterpret_cast<const std::uint8_t *>(soft.symbols.constData());
    const auto count = static_cast<size_t>(soft.symbols.size());
    // Soft symbols reach an AO-40 decoder only when their count matches that mode's coded length
    // exactly.
    if (mode == ao40ShortMode && count == AO40SHORT_SYMBOLS)
        return decodeAo40<AO40SHORT_SYMBOLS, AO40SHORT_DATA_BYTES, AO40SHORT_CODEWORDS>(
            std::vector<std::uint8_t>(symbols, symbols + count), &ao40short_decode);
    if (mode == ao40Mode && count == AO40_SYMBOLS)
        return decodeAo40<AO40_SYMBOLS, AO40_DATA_BYTES, AO40_CODEWORDS>(
            std::vector<std::uint8_t>(symbols, symbols + count), &ao40_decode);
    // An AO-40 mode with the wrong count is rejected rather than passed on as repeat-accumulate.
    // The repeat-accumulate path needs whole 16-bit words, so the count must be a multiple of 16.
    if (mode == ao40ShortMode || mode == ao40Mode || count % 16 != 0)
        return std::nullopt;
    // Word i is bytes 2i (bits 0..7) and 2i + 1 (bits 8..15), each sent most significant bit
    // first; the decoder wants bit j of word i at 16 i + j, positive for a 0 bit.
    std::vector<float> llr(count);
    for (size_t i = 0; i < count; i++) {
        const size_t byte = i / 8;
        // For example, i = 9 is byte 1, the second byte of word 0, and bit 9 % 8 = 1 of that byte
        // is sent second. So j = 8 + 7 - 1 = 14 and the value goes to llr[14].
        const size_t j = (byte % 2) * 8 + 7 - i % 8;
        // Symbol 0 (certain 0) gives +127.5 × llrPerStep, symbol 255 gives -127.5 × llrPerStep,
        // and the midpoint 127.5 maps to 0.
        llr[(byte / 2) * 16 + j] = (127.5f - symbols[i]) * soft.llrPerStep;
    }
    // count / 8 is the coded frame length in bytes.
    const RaFrameResult result = ra_decode_checked_frame(static_cast<int>(count / 8), llr);
    if (result.failed)
        return std::nullopt;
    return result.data;
}
