/*
 * Runs each sample through steps 1 to 3, hands every decimated output to the discriminator and
 * holds the first of each pair in m_firstOfPair until the second arrives, when both go to the
 * slicer; finished packets are copied out with the sample count at that moment.
 */
#include "fskpacketgatherer.h"

FskPacketGatherer::FskPacketGatherer(int packetLength) : m_packetLength(packetLength) {}

bool FskPacketGatherer::setPacketLength(FskDemod *demod, int packetLength)
{
    if (packetLength == m_packetLength)
        return false;
    m_packetLength = packetLength;
    // The candidates in flight were gathered for the old length; this returns true only if at
    // least one was dropped.
    return slicerDropCandidates(demod) > 0;
}

inline void FskPacketGatherer::push(FskDemod *demod, FskComplex x, std::vector<FskPacket> &packets)
{
    ++m_samplesPushed;
    FskComplex decimated;
    if (!avgDecPush(demod, avgPush(demod, cncoMix(demod, x)), &decimated))
        return;
    const FskDiscOutput disc = discPush(demod, decimated);
    if (!m_pairToggle) {
        m_firstOfPair = disc;
        m_pairToggle = true;
        return;
    }
    m_pairToggle = false;
    const uint8_t *packet =
        slicerPush(demod, m_firstOfPair.d, m_firstOfPair.mean, disc.d, disc.mean, m_packetLength);
    // The slicer's bytes last only until its next call, so m_packetLength bytes are copied now.
    if (packet)
        packets.push_back({std::vector<uint8_t>(packet, packet + m_packetLength), m_samplesPushed});
}

void FskPacketGatherer::pushSamples(FskDemod *demod, const FskComplex *samples, size_t count,
                                    std::vector<FskPacket> &packets)
{
    for (size_t i = 0; i < count; i++)
        push(demod, samples[i], packets);
}

void FskPacketGatherer::pushIq8(FskDemod *demod, const uint8_t *iq, size_t byteCount,
                                std::vector<FskPacket> &packets)
{
    for (size_t i = 0; i + 1 < byteCount; i += 2) {
        const FskComplex x = {static_cast<float>(iq[i]) - 128.0f,
                              static_cast<float>(iq[i + 1]) - 128.0f};
        push(demod, x, packets);
    }
}

int64_t FskPacketGatherer::takeDroppedCandidates(const FskDemod *demod)
{
    // m_droppedReported starts at 0, so the first call returns every drop so far.
    const int64_t dropped = demod->slicer.dropped - m_droppedReported;
    m_droppedReported = demod->slicer.dropped;
    return dropped;
}
