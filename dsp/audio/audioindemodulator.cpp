/*
 * Demodulates 16-bit sound-card samples into packets and can record the samples with packet
 * annotations. Each block from demodulateSlot goes either through the hard-decision path
 * (m_feeder, m_demod and m_gatherer) or, after setReceiver(SoftDecision), through m_soft. Each
 * packet or frame found is emitted as dataReady or softFrameReady. The slot owns every samples
 * array it gets and deletes it. setRecording(true) only sets a flag; the next non-empty block
 * opens the capture, so its start time and sample origin match that block.
 */
#include "audioindemodulator.h"

#include "fskdemod.h"
#include "packetannotations.h"
#include "packethex.h"

#include <QtDebug>
#include <QtEndian>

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
    if (m_soft) {
        demodulateSoft(samples, len);
        return;
    }
    std::vector<FskPacket> packets;
    // An empty or null block skips demodulation but still reaches delete[] and the
    // dropped-candidate report.
    if (samples && len > 0) {
        if (m_recordRequested)
            startRecording(len);
        m_feeder.push(m_demod, m_gatherer, samples, static_cast<size_t>(len), packets);
        // The block is recorded after it is demodulated, so the packets it produced are annotated
        // in the same call.
        record(samples, len, packets);
        // Input samples are counted so that a recording started during a replay can be dated.
        m_samplesReceived += len;
    }
    // Every path deletes samples exactly once; the soft path does so in demodulateSoft before
    // returning.
    delete[] samples;
    if (const int64_t dropped = m_gatherer.takeDroppedCandidates(m_demod))
        qDebug("Audio slicer: %lld sync candidates dropped, all were in use",
               static_cast<long long>(dropped));

    const QString source = QStringLiteral("Audio 1250 BPS");
    for (const FskPacket &packet : packets)
        emit dataReady(receptionTime(packet.endSample), source, packetUpperHex(packet.bytes));
}

// As above with the soft-decision receiver; only its sync frames are annotated in a recording,
// as its other frames are candidates that the decoder may refuse.
void AudioInDemodulator::demodulateSoft(std::int16_t *samples, int len)
{
    std::vector<SoftFskFrame> frames;
    if (samples && len > 0) {
        if (m_recordRequested)
            startRecording(len);
        // The length is handed over on every block, because changeSettingsSlot updates only
        // m_gatherer.
        m_soft->setPacketLength(m_gatherer.packetLength());
        m_feeder.push(samples, static_cast<size_t>(len),
                      [this, &frames](const FskComplex *block, size_t count) {
                          m_soft->pushSamples(m_demod, block, count, frames);
                      });
        std::vector<FskPacket> syncFrames;
        for (const SoftFskFrame &frame : frames) {
            if (frame.syncFrame)
                syncFrames.push_back({frame.bytes, frame.endSample});
        }
        record(samples, len, syncFrames);
        m_samplesReceived += len;
    }
    delete[] samples;
    const QString source = QStringLiteral("Audio 1250 BPS");
    for (const SoftFskFrame &frame : frames)
        emit softFrameReady(receptionTime(frame.endSample), source, packetUpperHex(frame.bytes),
                            softSymbolsFrom(frame.symbols, frame.llrPerStep));
}

void AudioInDemodulator::setReceiver(ReceiverKind receiver)
{
    // A new gatherer with the same length replaces the old one, so no half-gathered packet carries
    // over to the other receiver.
    const int length = m_gatherer.packetLength();
    m_gatherer = FskPacketGatherer(length);
    m_soft.reset();
    if (receiver == ReceiverKind::SoftDecision)
        m_soft =
            std::make_unique<SoftFskReceiver>(FSK_AUDIO_SAMPLE_RATE, FSK_AUDIO_DATA_RATE, length);
}

void AudioInDemodulator::changeSettingsSlot(long new_packet_length)
{
    // The gatherer takes an int, so lengths outside 1 .. INT_MAX are refused and the old length is
    // kept.
    if (new_packet_length < 1 || new_packet_length > std::numeric_limits<int>::max()) {
        qWarning("Audio demodulator: packet length %ld ignored", new_packet_length);
        return;
    }
    m_gatherer.setPacketLength(m_demod, static_cast<int>(new_packet_length));
}

QDateTime AudioInDemodulator::receptionTime(int64_t endSample) const
{
    // In a replay, a packet whose endSample equals FSK_AUDIO_SAMPLE_RATE is stamped one second
    // after the start.
    if (!m_replayStart.isValid())
        return QDateTime::currentDateTimeUtc();
    // The gatherer counts samples after resampling; a second of them is a second of sound.
    return m_replayStart.addMSecs(endSample * 1000 / FSK_AUDIO_SAMPLE_RATE);
}

void AudioInDemodulator::setRecording(bool on)
{
    // Turning recording off clears a pending request, and stops a running recording at once,
    // reporting size 0.
    m_recordRequested = on;
    if (on || !m_recorder.isRecording())
        return;
    m_recorder.stop();
    emit recordingSize(0);
}

// From the block at hand on: on the air it was received just now, in a replay at its place.
void AudioInDemodulator::startRecording(int len)
{
    m_recordRequested = false;
    // On the air, the block's samples arrived before now, so the start is moved back by the
    // block's length. For example, FSK_AUDIO_INPUT_RATE / 10 samples move it 100 ms back.
    const qint64 blockMs = static_cast<qint64>(len) * 1000 / FSK_AUDIO_INPUT_RATE;
    const QDateTime start =
        m_replayStart.isValid()
            ? m_replayStart.addMSecs(m_samplesReceived * 1000 / FSK_AUDIO_INPUT_RATE)
            : QDateTime::currentDateTimeUtc().addMSecs(-blockMs);
    // annotatePackets gets this count so it can place packet end samples relative to the first
    // recorded block.
    m_recordingOrigin = m_soft ? m_soft->samplesPushed() : m_gatherer.samplesPushed();
    const SigmfCapture capture{QStringLiteral("ri16_le"), FSK_AUDIO_INPUT_RATE, std::nullopt, start,
                               QStringLiteral("sound card")};
    QString error;
    const QString name =
        QStringLiteral("soundcard_%1").arg(start.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    // The request was already cleared, so after a failure a new setRecording(true) is needed to
    // try again.
    if (!m_recorder.start(QStringLiteral("recordings"), name, capture, &error)) {
        qWarning("%s", qUtf8Printable(error));
        emit recordingFailed(error);
        return;
    }
    emit recordingStarted(m_recorder.dataPath());
}

void AudioInDemodulator::record(const std::int16_t *samples, int len,
                                const std::vector<FskPacket> &packets)
{
    if (!m_recorder.isRecording())
        return;
    // The capture declares ri16_le, so samples are stored little-endian whatever the host byte
    // order.
    std::vector<std::int16_t> littleEndian(static_cast<size_t>(len));
    qToLittleEndian<std::int16_t>(samples, static_cast<qsizetype>(len), littleEndian.data());
    QString error;
    if (!m_recorder.write(reinterpret_cast<const char *>(littleEndian.data()),
                          static_cast<qint64>(len) * 2, &error)) {
        qWarning("%s", qUtf8Printable(error));
        // A failed write skips the annotations for this block and reports size 0.
        emit recordingFailed(error);
        emit recordingSize(0);
        return;
    }
    // The recording holds input-rate samples while packet positions count resampled ones, so both
    // rates are passed for the conversion.
    annotatePackets(m_recorder, packets, m_recordingOrigin, FSK_AUDIO_SAMPLE_RATE,
                    FSK_AUDIO_INPUT_RATE, FSK_AUDIO_DATA_RATE);
    emit recordingSize(m_recorder.bytesWritten());
}
