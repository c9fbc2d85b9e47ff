/*
 * Marks each found packet on a recording: its end is moved from demodulator to recording samples,
 * and its start lies one packet airtime earlier.
 */
#include "packetannotations.h"

#include "transmissionmode.h"

#include <algorithm>
#include <cmath>

void annotatePackets(SigmfRecorder &recorder, const std::vector<FskPacket> &packets,
                     int64_t demodulatorOrigin, double demodulatorRate, double recordingRate,
                     unsigned bitRate)
{
    for (const FskPacket &packet : packets) {
        const int length = static_cast<int>(packet.bytes.size());
        const qint64 end = std::llround(static_cast<double>(packet.endSample - demodulatorOrigin) *
                                        recordingRate / demodulatorRate);
        // 70 bytes at 1250 bit/s in a 48000 samples/s recording is 560 bits, 0.448 s, 21504
        // samples.
        const qint64 count = std::llround(length * 8.0 * recordingRate / bitRate);
        // A packet ending before its own airtime is clipped to start 0 with length end.
        recorder.annotate(std::max<qint64>(0, end - count), std::min(end, count),
                          TransmissionMode::frameLabel(length, bitRate));
    }
}
