/*
 * Creates the demodulator object, moves it into this thread and wires it up. Packets and soft
 * frames go to the decoder. Sample blocks and packet-length changes arrive through queued signals.
 * Recording and receiver changes reach it as queued calls behind the blocks already sent. The
 * GUI-side copies of the recording state follow the demodulator's signals.
 */
#include "audioindemodulatorthread.h"

#include "audioindemodulator.h"
#include "packetdecoder.h"

namespace {

// The packet length in force until the decoder first sends newPacketLength.
constexpr long initialPacketLength = 64;

} // namespace

AudioInDemodulatorThread::AudioInDemodulatorThread(PacketDecoder *decoder,
                                                   const QDateTime &replayStart)
    : m_demodulator(new AudioInDemodulator(initialPacketLength, replayStart))
{
    // Moved before anything is delivered, so demodulateSlot and the other slots run in this
    // thread's event loop, not in the GUI thread.
    m_demodulator->moveToThread(this);
    registerSoftSymbols();
    connect(m_demodulator, &AudioInDemodulator::dataReady, decoder,
            &PacketDecoder::decodablePacketReceived);
    connect(m_demodulator, &AudioInDemodulator::softFrameReady, decoder,
            &PacketDecoder::softFrameReceived);
    connect(this, &AudioInDemodulatorThread::demodulateSignal, m_demodulator,
            &AudioInDemodulator::demodulateSlot, Qt::QueuedConnection);
    connect(this, &AudioInDemodulatorThread::changeSettingsSignal, m_demodulator,
            &AudioInDemodulator::changeSettingsSlot, Qt::QueuedConnection);
    // The decoder's length reaches changeSettings here, then crosses to the demodulator through
    // the queued changeSettingsSignal, so it applies between two blocks.
    connect(decoder, &PacketDecoder::newPacketLength, this,
            &AudioInDemodulatorThread::changeSettings);
    connect(m_demodulator, &AudioInDemodulator::recordingFailed, this,
            &AudioInDemodulatorThread::recordingFailed);
    connect(m_demodulator, &AudioInDemodulator::recordingStarted, this,
            [this](const QString &dataPath) { m_recordingFile = dataPath; });
    connect(m_demodulator, &AudioInDemodulator::recordingSize, this, [this](qint64 bytes) {
        // A size of 0 means recording stopped, so the path is cleared; an unchanged size emits
        // nothing.
        if (bytes == 0)
            m_recordingFile.clear();
        if (bytes == m_recordingBytes)
            return;
        m_recordingBytes = bytes;
        emit recordingBytesChanged();
    });
}

AudioInDemodulatorThread::~AudioInDemodulatorThread()
{
    // The loop ends after the blocks already queued: they are demodulated and freed, not lost.
    QMetaObject::invokeMethod(
        m_demodulator, [this] { quit(); }, Qt::QueuedConnection);
    wait();
    delete m_demodulator;
}

void AudioInDemodulatorThread::demodulate(std::int16_t *samples, int len)
{
    emit demodulateSignal(samples, len);
}

void AudioInDemodulatorThread::changeSettings(uint new_packet_length)
{
    emit changeSettingsSignal(static_cast<long>(new_packet_length));
}

void AudioInDemodulatorThread::setRecording(bool on)
{
    if (on == m_recording)
        return;
    m_recording = on;
    // Queued behind the blocks already handed over.
    QMetaObject::invokeMethod(
        m_demodulator, [demodulator = m_demodulator, on] { demodulator->setRecording(on); },
        Qt::QueuedConnection);
    emit recordingChanged();
}

void AudioInDemodulatorThread::setReceiver(ReceiverKind receiver)
{
    if (receiver == m_receiver)
        return;
    m_receiver = receiver;
    // Queued behind the blocks already handed over.
    QMetaObject::invokeMethod(
        m_demodulator,
        [demodulator = m_demodulator, receiver] { demodulator->setReceiver(receiver); },
        Qt::QueuedConnection);
    emit receiverChanged();
}
