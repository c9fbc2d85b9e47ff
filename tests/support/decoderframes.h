#pragma once

// Downlink frames as the satellite sends them, for the decoder's tests and benchmarks: sync frames
// built from their published layout, packets with chosen type, size and contents, and the coded
// frames of the AO-40 and repeat-accumulate test encoders.

#include "ao40_encoder.h"
#include "ra_encoder.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace DownlinkFrames {

// The 64-byte prefix of every sync frame.
inline QByteArray syncPrefix()
{
    return QByteArray::fromHex("97FDD37B0F1F6D08F7835D9E5982C0FD1DCAAD3B5BEBD493E14A04D228DDF901"
                               "53D2E66C5B256531C57CE7F138612D5C033AC68890DB8C8C42F3517543A08393");
}

// A sync frame announcing rateCode (0..7: 500 .. 125000 bit/s) and mode (0..7), each code bit sent
// as a whole byte; the first flippedPrefixBits bits of the prefix are inverted.
inline QByteArray syncFrame(int rateCode, int mode, int flippedPrefixBits = 0)
{
    QByteArray frame = syncPrefix();
    for (int bit = 0; bit < flippedPrefixBits; ++bit)
        frame[bit / 8] = static_cast<char>(frame.at(bit / 8) ^ (0x80 >> (bit % 8)));
    for (const int code : {rateCode, mode}) {
        for (int bit = 2; bit >= 0; --bit)
            frame.append(static_cast<char>((code >> bit) & 1 ? 0xFF : 0x00));
    }
    return frame;
}

// A decoded packet: its type byte, the timestamp (little-endian seconds since 1970) and bytes made
// from seed up to size; different seeds give different signatures.
inline QByteArray packet(int type, int size, quint32 seed, quint32 timestamp = 1614834367)
{
    QByteArray bytes(size, '\0');
    quint32 state = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    bytes[0] = static_cast<char>(type);
    qToLittleEndian(timestamp, bytes.data() + 1);
    return bytes;
}

inline std::vector<uint8_t> toVector(const QByteArray &bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Channel bits (one 0/1 value a byte) packed most significant bit first.
inline QByteArray packBits(const std::vector<uint8_t> &bits)
{
    QByteArray bytes(static_cast<int>((bits.size() + 7) / 8), '\0');
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i])
            bytes[static_cast<int>(i / 8)] =
                static_cast<char>(bytes.at(static_cast<int>(i / 8)) | (0x80 >> (i % 8)));
    }
    return bytes;
}

// 333 bytes carrying 128 data bytes.
inline QByteArray ao40ShortFrame(const QByteArray &data)
{
    const std::vector<uint8_t> sync(80, 1);
    return packBits(ao40short_channel_bits(ao40short_codewords(toVector(data)), sync));
}

// 650 bytes carrying 256 data bytes.
inline QByteArray ao40Frame(const QByteArray &data)
{
    const std::vector<uint8_t> sync(65, 1);
    return packBits(ao40_channel_bits(ao40_codewords(toVector(data)), sync));
}

// 2n bytes carrying 128, 256, 512, 1024 or 2048 data bytes.
inline QByteArray raFrame(const QByteArray &data)
{
    const std::vector<uint8_t> frame = ra_encode_frame(toVector(data));
    return QByteArray(reinterpret_cast<const char *>(frame.data()), static_cast<int>(frame.size()));
}

inline QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace DownlinkFrames
