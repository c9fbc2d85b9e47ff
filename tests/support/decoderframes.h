#pragma once

// Downlink frames as the satellite sends them, for the decoder's tests and benchmarks, as Qt byte
// arrays: the transmitter's sync and coded frames, and packets with chosen type, size and contents.

#include "downlinkframes.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace DownlinkFrames {

inline QByteArray toByteArray(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}

// The 64-byte prefix of every sync frame.
inline QByteArray syncPrefix()
{
    return toByteArray(txSyncFrame(TX_SYNC_FRAME_RATE, 0)).left(64);
}

// A sync frame announcing rateCode (0..7: 500 .. 125000 bit/s) and mode (0..7), each code bit sent
// as a whole byte; the first flippedPrefixBits bits of the prefix are inverted.
inline QByteArray syncFrame(int rateCode, int mode, int flippedPrefixBits = 0)
{
    QByteArray frame = toByteArray(txSyncFrame(txDataRates().at(rateCode), mode));
    for (int bit = 0; bit < flippedPrefixBits; ++bit)
        frame[bit / 8] = static_cast<char>(frame.at(bit / 8) ^ (0x80 >> (bit % 8)));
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

// The coded frame of a mode number (1 AO40Short … 7 RA2048) for a packet of its data length.
inline QByteArray codedFrame(int mode, const QByteArray &data)
{
    std::string error;
    return toByteArray(txCodedFrame(*txModeByNumber(mode), toVector(data), &error));
}

// 333 bytes carrying 128 data bytes.
inline QByteArray ao40ShortFrame(const QByteArray &data)
{
    return codedFrame(1, data);
}

// 650 bytes carrying 256 data bytes.
inline QByteArray ao40Frame(const QByteArray &data)
{
    return codedFrame(2, data);
}

// 2n bytes carrying 128, 256, 512, 1024 or 2048 data bytes.
inline QByteArray raFrame(const QByteArray &data)
{
    int mode = 3;
    for (int bytes = 128; bytes < data.size(); bytes *= 2)
        ++mode;
    return codedFrame(mode, data);
}

inline QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace DownlinkFrames
