#include "syncframe.h"

#include "transmissionmode.h"

#include <QDebug>

#include <bitset>

namespace {

constexpr int prefixLength = 64;
constexpr int prefixBits = prefixLength * 8;
constexpr int minimumAgreeingBits = 170;
constexpr int rateCodeOffset = 64;
constexpr int modeCodeOffset = 67;

constexpr unsigned char syncPrefix[prefixLength] = {
    0x97, 0xFD, 0xD3, 0x7B, 0x0F, 0x1F, 0x6D, 0x08, 0xF7, 0x83, 0x5D, 0x9E, 0x59, 0x82, 0xC0, 0xFD,
    0x1D, 0xCA, 0xAD, 0x3B, 0x5B, 0xEB, 0xD4, 0x93, 0xE1, 0x4A, 0x04, 0xD2, 0x28, 0xDD, 0xF9, 0x01,
    0x53, 0xD2, 0xE6, 0x6C, 0x5B, 0x25, 0x65, 0x31, 0xC5, 0x7C, 0xE7, 0xF1, 0x38, 0x61, 0x2D, 0x5C,
    0x03, 0x3A, 0xC6, 0x88, 0x90, 0xDB, 0x8C, 0x8C, 0x42, 0xF3, 0x51, 0x75, 0x43, 0xA0, 0x83, 0x93};

int setBits(unsigned char byte)
{
    return static_cast<int>(std::bitset<8>(byte).count());
}

// Three code bytes, most significant bit first.
int readCode(const QByteArray &frame, int offset)
{
    int code = 0;
    for (int i = 0; i < 3; ++i)
        code =
            (code << 1) | (setBits(static_cast<unsigned char>(frame.at(offset + i))) > 4 ? 1 : 0);
    return code;
}

} // namespace

int syncPrefixBitErrors(const QByteArray &frame)
{
    int errors = 0;
    for (int i = 0; i < prefixLength; ++i) {
        const unsigned char received = i < frame.size()
                                           ? static_cast<unsigned char>(frame.at(i))
                                           : static_cast<unsigned char>(~syncPrefix[i]);
        errors += setBits(received ^ syncPrefix[i]);
    }
    return errors;
}

SyncFrame parseSyncFrame(const QByteArray &frame)
{
    SyncFrame sync;
    if (frame.size() != TransmissionMode::syncFrameLength) {
        qWarning("Wrong sync packet length");
        return sync;
    }
    if (prefixBits - syncPrefixBitErrors(frame) < minimumAgreeingBits) {
        qWarning("Sync packet does not start with the specified prefix");
        return sync;
    }
    sync.dataRateBps = TransmissionMode::dataRateForCode(readCode(frame, rateCodeOffset));
    sync.mode = readCode(frame, modeCodeOffset);
    return sync;
}
