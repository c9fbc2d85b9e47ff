#pragma once
// Annotating a recording with the packets a receiver found in it.

#include "fskpacketgatherer.h"
#include "sigmfrecorder.h"

#include <vector>

// One annotation per packet: where it lies in the recording and what kind of frame it is.
// Packets count samples at the demodulator's rate from demodulatorOrigin (the demodulator's
// sample at which recording began); the recording has recordingRate samples per second.
void annotatePackets(SigmfRecorder &recorder, const std::vector<FskPacket> &packets,
                     int64_t demodulatorOrigin, double demodulatorRate, double recordingRate,
                     unsigned bitRate);
