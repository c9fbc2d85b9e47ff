#include "audioindemodulator.h"

#include "fskdemod.h"
#include "packethex.h"

#include <QtDebug>

#include <limits>
#include <vector>

AudioInDemodulator::AudioInDemodulator(long packetLength, const QDateTime &replayStart)
    : m_demod(fskDemodNewAudio()), m_gatherer(static_cast<int>(packetLength)),
      m_replayStart(replayStart)
{
}

AudioInDemodulator::~AudioInDemodulator()
{
    fskDemodFree(m_demod);
}

void AudioInDemodulator::demodulateSlot(std::int16_t *samples, int len)
{
    std::vector<FskPacket> packets;
    if (samples && len > 0)
        m_feeder.push(m_demod, m_gatherer, samples, static_cast<size_t>(len), packets);
    delete[] samples;
    if (const int64_t dropped = m_gatherer.takeDroppedCandidates(m_demod))
        qDebug("Audio slicer: %lld sync candidates dropped, all were in use",
               static_cast<long long>(dropped));

    const QString source = QStringLiteral("Audio 1250 BPS");
    for (const FskPacket &packet : packets)
        emit dataReady(receptionTime(packet), source, packetUpperHex(packet.bytes));
}

void AudioInDemodulator::changeSettingsSlot(long new_packet_length)
{
    if (new_packet_length < 1 || new_packet_length > std::numeric_limits<int>::max()) {
        qWarning("Audio demodulator: packet length %ld ignored", new_packet_length);
        return;
    }
    m_gatherer.setPacketLength(m_demod, static_cast<int>(new_packet_length));
}

QDateTime AudioInDemodulator::receptionTime(const FskPacket &packet) const
{
    if (!m_replayStart.isValid())
        return QDateTime::currentDateTimeUtc();
    // The gatherer counts samples after resampling; a second of them is a second of sound.
    return m_replayStart.addMSecs(packet.endSample * 1000 / FSK_AUDIO_SAMPLE_RATE);
}
