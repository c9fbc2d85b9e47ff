#include "fskpacketgatherer.h"

FskPacketGatherer::FskPacketGatherer(int packetLength) : m_packetLength(packetLength) {}

bool FskPacketGatherer::setPacketLength(FskDemod *demod, int packetLength)
{
    if (packetLength == m_packetLength)
        return false;
    m_packetLength = packetLength;
    const bool gathering = demod->slicer.mode != 0 || !m_packet.empty();
    if (gathering) {
        m_packet.clear();
        slicerRestartHunt(demod);
    }
    return gathering;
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
    const int byte =
        slicerPush(demod, m_firstOfPair.d, m_firstOfPair.mean, disc.d, disc.mean, m_packetLength);
    if (byte < 0)
        return;
    m_packet.push_back(static_cast<uint8_t>(byte));
    if (m_packet.size() == static_cast<size_t>(m_packetLength)) {
        packets.push_back({m_packet, m_samplesPushed});
        m_packet.clear();
    }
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
