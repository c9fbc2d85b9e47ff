#pragma once
// Reading received downlink frames the way the packet decoder does, for tests and measurements:
// the sync frame's prefix errors and announcement, and the FEC decoding of coded frames.

#include "ao40.h"
#include "ao40_encoder.h"
#include "downlinkframes.h"
#include "ra_decode_frame.h"

#include <vector>

inline int bitErrors(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, size_t count)
{
    int errors = 0;
    for (size_t i = 0; i < count && i < a.size() && i < b.size(); i++)
        errors += __builtin_popcount(static_cast<unsigned>(a[i] ^ b[i]));
    return errors;
}

// Rate and coded length a 70-byte sync frame announces, accepted as the decoder does (at most
// 200 of the 512 prefix bits wrong; a code byte is 1 when more than 4 bits are set); false for a
// rejected frame or a mode without coded frame.
inline bool readAnnouncement(const std::vector<uint8_t> &frame, int *rate, int *length)
{
    if (frame.size() != static_cast<size_t>(TX_SYNC_FRAME_BYTES))
        return false;
    if (bitErrors(frame, txSyncFrame(500, 0), 64) > 200)
        return false;
    auto code = [&frame](size_t first) {
        int value = 0;
        for (size_t i = first; i < first + 3; i++)
            value = value << 1 | (__builtin_popcount(frame[i]) > 4);
        return value;
    };
    const TxModeInfo *mode = txModeByNumber(code(67));
    if (!mode || mode->codedBytes == 0)
        return false;
    *rate = txDataRates()[static_cast<size_t>(code(64))];
    *length = mode->codedBytes;
    return true;
}

// The packet a coded frame of mode 1..7 carries; empty when decoding fails.
inline std::vector<uint8_t> decodeFrame(int mode, const std::vector<uint8_t> &frame)
{
    if (mode == 1 || mode == 2) {
        std::vector<uint8_t> bits;
        for (uint8_t byte : frame)
            for (int i = 7; i >= 0; i--)
                bits.push_back((byte >> i) & 1);
        const size_t symbols = mode == 1 ? AO40SHORT_SYMBOLS : AO40_SYMBOLS;
        if (bits.size() != symbols)
            return {};
        const std::vector<uint8_t> soft = symbols_from_bits(bits);
        std::vector<uint8_t> data(mode == 1 ? AO40SHORT_DATA_BYTES : AO40_DATA_BYTES);
        int8_t errors[AO40_CODEWORDS] = {0, 0};
        if (mode == 1)
            ao40short_decode(soft.data(), data.data(), errors);
        else
            ao40_decode(soft.data(), data.data(), errors);
        return errors[0] < 0 || errors[1] < 0 ? std::vector<uint8_t>() : data;
    }
    const RaFrameResult r = ra_decode_frame(
        QByteArray(reinterpret_cast<const char *>(frame.data()), static_cast<int>(frame.size())));
    return r.failed ? std::vector<uint8_t>() : std::vector<uint8_t>(r.data.begin(), r.data.end());
}
