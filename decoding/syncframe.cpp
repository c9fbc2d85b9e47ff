/*
 * Checks a sync frame against the fixed prefix by counting the bits that differ. It then reads the
 * rate and mode codes, each bit of which is a whole byte decided by majority. A refused frame
 * comes back as a default SyncFrame, with a warning.
 */
#include "syncframe.h"

#include "syncframeprefix.h"
#include "transmissionmode.h"

#include <QDebug>

#include <bitset>

namespace {

constexpr int prefixLength = SYNC_FRAME_PREFIX_BYTES;
constexpr int prefixBits = prefixLength * 8;
// This is out of 512 prefix bits, so up to 342 bit errors still pass.
constexpr int minimumAgreeingBits = 170;
// Bytes 64..66 carry the rate code and bytes 67..69 the mode code, directly after the 64-byte
// prefix.
constexpr int rateCodeOffset = 64;
constexpr int modeCodeOffset = 67;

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
                                           : static_cast<unsigned char>(~SYNC_FRAME_PREFIX[i]);
        errors += setBits(received ^ SYNC_FRAME_PREFIX[i]);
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
    // readCode yields 0..7, which always falls within dataRateForCode's eight rates.
    sync.dataRateBps = TransmissionMode::dataRateForCode(readCode(frame, rateCodeOffset));
    // The mode code is taken as is, so an accepted frame reports 0..7 and never invalidSync (8).
    sync.mode = readCode(frame, modeCodeOffset);
    return sync;
}
