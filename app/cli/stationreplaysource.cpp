/*
 * Plays a replay recording into the station's live receiving chain. With a replay back end, the
 * SDR receiver reads I/Q from it; otherwise a dedicated thread feeds sound, one second at a time,
 * to the demodulator thread. After each buffer or second the decoder is settled, and the pacer
 * holds the reader back until the clock catches up. The end of reading is posted to this object's
 * thread as readingEnded, which joins the sound thread and reports the recording's end unless a
 * stop caused it. stopDevice cancels the pacer and runs the event loop until that notice arrives.
 */
#include "stationreplaysource.h"

#include "audioindemodulator.h"
#include "audioindemodulatorthread.h"
#include "fskdemod.h"
#include "replayrecording.h"
#include "replaysettling.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "sdrworker.h"
#include "stationgraph.h"
#include "stationsdrsource.h"

#include <QEventLoop>
#include <QThread>

StationReplaySource::StationReplaySource(StationGraph &graph, ReplayRecording &recording,
                                         std::shared_ptr<SdrReplayBackend> backend,
                                         const StationClock &clock, const StationSdrSettings &sdr,
                                         bool recordSound, QObject *parent)
    : StationPart(QStringLiteral("replay"), Waits{}, parent), m_graph(graph),
      m_recording(recording), m_backend(std::move(backend)), m_sdr(sdr), m_recordSound(recordSound),
      m_pacer(clock, recording.start.toMSecsSinceEpoch())
{
}

StationReplaySource::~StationReplaySource()
{
    stop();
}

void StationReplaySource::startDevice()
{
    m_reading = true;
    if (m_backend)
        return startIq();
    m_graph.audioDemodulatorThread()->setRecording(m_recordSound);
    // The thread is joined in readingEnded after it posts the end of reading.
    m_soundThread.reset(QThread::create([this] { playSound(); }));
    m_soundThread->start();
}

void StationReplaySource::startIq()
{
    SDRThread *receiver = m_graph.sdrThread();
    const std::function<void()> settle = settleAfterEachBuffer(
        receiver, m_graph.decoder(), SDRWorker::readBufferSamples, FSK_SDR_SAMPLE_RATE);
    // The count sits behind a shared pointer so the copied lambda keeps a running total, e.g. 3 ×
    // readBufferSamples after the third buffer.
    auto samples = std::make_shared<qint64>(0);
    // Both run in the SDR thread.
    m_backend->setAfterEachBuffer([this, settle, samples] {
        settle();
        *samples += SDRWorker::readBufferSamples;
        m_pacer.waitUntilPlayed(*samples, FSK_SDR_SAMPLE_RATE);
    });
    m_backend->setAfterReading([this] {
        QMetaObject::invokeMethod(
            this, [this] { readingEnded(); }, Qt::QueuedConnection);
    });
    receiver->refreshSdrDevices();
    startSdrReceiver(receiver, 0, m_sdr);
}

void StationReplaySource::playSound()
{
    constexpr int rate = FSK_AUDIO_INPUT_RATE;
    AudioInDemodulatorThread *receiver = m_graph.audioDemodulatorThread();
    // The decoder's new packet length reaches the demodulator through the thread object.
    const std::function<void()> settle =
        settleReplay({receiver->demodulator()}, m_graph.decoder(),
                     {receiver, receiver->demodulator()}, rate, rate);
    qint64 played = 0;
    for (;;) {
        // The demodulator takes whole seconds only: the last one is completed with silence.
        auto *block = new std::int16_t[rate]();
        // A read of zero samples ends the loop; any shorter read still plays as a full second.
        if (m_recording.feed->readSound(block, rate) == 0) {
            delete[] block;
            break;
        }
        receiver->demodulate(block, rate);
        settle();
        played += rate;
        // A false return from the pacer ends playing before the recording's end.
        if (!m_pacer.waitUntilPlayed(played, rate))
            break;
    }
    QMetaObject::invokeMethod(
        this, [this] { readingEnded(); }, Qt::QueuedConnection);
}

void StationReplaySource::stopDevice()
{
    m_stopping = true;
    m_pacer.cancel();
    if (m_backend)
        m_graph.sdrThread()->stopReading();
    else
        m_graph.audioDemodulatorThread()->setRecording(false);
    waitForReadingEnd();
}

void StationReplaySource::readingEnded()
{
    // A second notice of the end does nothing, so the thread is joined and the end reported once.
    if (!m_reading)
        return;
    m_reading = false;
    if (m_soundThread)
        m_soundThread->wait();
    if (!m_stopping)
        endOfRecording();
}

void StationReplaySource::waitForReadingEnd()
{
    QEventLoop loop;
    while (m_reading)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}
