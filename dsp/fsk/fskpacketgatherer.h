#pragma once
// FskPacketGatherer: the front-end loop shared by the sound-card and RTL-SDR paths. It runs
// complex samples through the demodulator (steps 1 to 4), pairs the discriminator outputs for the
// slicer (step 5), collects the slicer's bytes and hands back every packet of exactly the length
// in force. Hex text, timestamps, source texts and signals are the front ends' business.
//
// Not thread-safe: the front end serialises every call, on one FskDemod, from one thread.

#include "fskdemod.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct FskPacket
{
    std::vector<uint8_t> bytes;
    // Samples pushed through this gatherer up to and including the one that finished the
    // packet (at the demodulator's sample rate: 250000 or 42500 per second).
    int64_t endSample;
};

class FskPacketGatherer
{
public:
    explicit FskPacketGatherer(int packetLength);

    int packetLength() const { return m_packetLength; }

    // A new packet length in force (bytes). The candidates gathered under the old length are
    // dropped, so that only packets of exactly the new length come out. Returns true when a
    // candidate was dropped.
    bool setPacketLength(FskDemod *demod, int packetLength);

    // Runs count complex samples through the demodulator; appends finished packets.
    void pushSamples(FskDemod *demod, const FskComplex *samples, size_t count,
                     std::vector<FskPacket> &packets);

    // The RTL-SDR buffer form: byteCount bytes of interleaved unsigned 8-bit I and Q, each pair
    // the sample (I - 128, Q - 128). A trailing odd byte is ignored.
    void pushIq8(FskDemod *demod, const uint8_t *iq, size_t byteCount,
                 std::vector<FskPacket> &packets);

    int64_t samplesPushed() const { return m_samplesPushed; }

    // Candidates the slicer dropped, all being in use, since the last call (for a debug line).
    int64_t takeDroppedCandidates(const FskDemod *demod);

private:
    void push(FskDemod *demod, FskComplex x, std::vector<FskPacket> &packets);

    bool m_pairToggle = false;
    FskDiscOutput m_firstOfPair = {0.0f, 0.0f};
    int m_packetLength;
    int64_t m_samplesPushed = 0;
    int64_t m_droppedReported = 0;
};
