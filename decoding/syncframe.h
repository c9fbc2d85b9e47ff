#pragma once

#include "transmissionmode.h"

#include <QByteArray>

// The satellite's 70-byte sync frame: a fixed 64-byte prefix, then the data-rate code and the
// mode code of the packet that follows, three bits each, every bit sent as a whole byte (a byte
// with more than 4 of its 8 bits set stands for 1).
struct SyncFrame
{
    unsigned dataRateBps = 0;
    int mode = TransmissionMode::invalidSync; // when the frame was refused
};

// The number of bits in which the first 64 bytes of frame differ from the sync prefix (bytes
// missing from a short frame count as 8 differing bits each).
int syncPrefixBitErrors(const QByteArray &frame);

// Reads the codes of a sync frame. Refuses, with a warning and mode 8, a frame that is not 70 bytes
// long ("Wrong sync packet length") or that agrees with the prefix in fewer than 170 of its 512
// bits ("Sync packet does not start with the specified prefix").
SyncFrame parseSyncFrame(const QByteArray &frame);
