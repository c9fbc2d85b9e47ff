/*
 * Runs the station without a window on top of StationGraph. The constructor wires the decoder's
 * signals to the standard-output row writer and to the counters the status reports, and builds
 * tracking and upload. start() brings up the satellite choice, tracking, upload, radio, rotator
 * and status file; the receiver waits for the decoder's first packet-length signal. reload
 * restarts only the parts whose settings changed, and shutdown stops receiver, radio and rotator,
 * waits for their ports to close, then drains the decoder. replaceControl swaps the radio or
 * rotator so that a new controller starts only once the old one has let go of its port.
 */
#include "headlessstation.h"

#include "audioindemodulatorthread.h"
#include "packetdecoder.h"
#include "replayrecording.h"
#include "satellitechanger.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "stationdevices.h"
#include "stationgndsource.h"
#include "stationradiocontrol.h"
#include "stationreplaysource.h"
#include "stationrotatorcontrol.h"
#include "stationsdrsource.h"
#include "stationsoundcardsource.h"
#include "stationstatusfile.h"
#include "stationtracking.h"
#include "stationupload.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonValue>
#include <QPointer>

namespace {

// How long a stop waits for the radio and the rotator to finish (switch off, park) and close.
constexpr int deviceCloseLimitMs = 10000;

// A replay's back end takes the place of the live SDR back end; a replay that is not I/Q also
// hands on its start time as soundReplayStart.
StationGraphSetup graphSetup(const HeadlessStationSetup &setup, const StationClock &clock)
{
    StationGraphSetup graph;
    graph.settingsFile = setup.settings.file;
    graph.sdrBackend = setup.replayBackend ? setup.replayBackend : setup.sdrBackend;
    graph.trackingClock = clock;
    if (setup.replay && !setup.replay->iq())
        graph.soundReplayStart = setup.replay->start;
    graph.uploadApiBase = setup.uploadApiBase;
    graph.uploadNetwork = setup.uploadNetwork;
    return graph;
}

// Live: a default clock. Replay: a simulated clock that starts at the recording's first moment and
// runs at setup.speed, so 2 makes an hour of recording pass in half an hour.
StationClock stationClock(const HeadlessStationSetup &setup)
{
    if (!setup.replay)
        return {};
    return StationClock::simulated(setup.replay->start.toMSecsSinceEpoch(), setup.speed);
}

// A part that does not exist still gets an object, {"state":"off"}, so every status has the same
// keys.
QJsonValue partStatus(const StationPart *part)
{
    return part ? QJsonValue(part->status())
                : QJsonValue(QJsonObject{{QStringLiteral("state"), QStringLiteral("off")}});
}

} // namespace

// These initialisers depend on the member order in the header: m_clock is built from m_setup and
// is then given to m_graph through graphSetup.
HeadlessStation::HeadlessStation(const WorkFolders &folders, HeadlessStationSetup setup)
    : m_setup(std::move(setup)), m_settings(m_setup.settings), m_clock(stationClock(m_setup)),
      m_graph(folders, graphSetup(m_setup, m_clock)), m_rowWriter(stdout)
{
    PacketDecoder *decoder = m_graph.decoder();
    connect(decoder, &PacketDecoder::newPacket, &m_rowWriter, &PacketRowWriter::writeRow);
    connect(decoder, &PacketDecoder::newPacket, this, [this](const QString &timestamp) {
        ++m_packetsReceived;
        m_lastPacketTime = timestamp;
    });
    connect(decoder, &PacketDecoder::newDataRate, this, [this](uint rate) { m_dataRate = rate; });
    // std::exchange lets only the first newPacketLength start the receiver; later ones just update
    // the length. A station already shut down does not start one.
    connect(decoder, &PacketDecoder::newPacketLength, this, [this](uint length) {
        m_packetLength = length;
        // The decoder's start-up reset sets the receivers to sync frames: the receiver starts
        // then, as the window's receivers are started by the user after start-up.
        if (!std::exchange(m_receiversReset, true) && !m_stopped)
            startReceiver();
    });
    m_tracking = std::make_unique<StationTracking>(m_graph.predicterController(),
                                                   m_setup.trackingWaits.firstMs,
                                                   m_setup.trackingWaits.limitMs);
    m_upload = std::make_unique<StationUpload>(m_graph.uploader(), m_setup.uploadWaits.firstMs,
                                               m_setup.uploadWaits.limitMs);
}

HeadlessStation::~HeadlessStation()
{
    // Does nothing when shutdown() has already run, because m_stopped is set.
    shutdown();
}

void HeadlessStation::start()
{
    // The receiver is not started here; the newPacketLength handler starts it once the decoder has
    // reset.
    applySatellite();
    m_tracking->start(m_settings.tracking);
    m_upload->start(m_settings.uploadUser, m_setup.password, m_settings.automaticUploadPackets);
    replaceControl(m_radio, makeRadio());
    replaceControl(m_rotator, makeRotator());
    // The lambda captures this; m_statusFile is declared after the parts that status() reads, so
    // it is destroyed before them.
    if (!m_setup.statusFile.isEmpty())
        m_statusFile = std::make_unique<StationStatusFile>(
            m_setup.statusFile, [this] { return status(); }, m_setup.statusPeriodMs);
}

void HeadlessStation::reload(const StationSettings &settings,
                             const std::optional<QString> &password)
{
    // The old settings are kept only so that each part can be compared with its new value.
    const StationSettings old = std::exchange(m_settings, settings);
    m_setup.password = password;
    if (settings.workDir != old.workDir)
        qWarning("The work folder stays %s until the station is started again",
                 qUtf8Printable(old.workDir));
    if (settings.satellite != old.satellite)
        applySatellite();
    // Only operator== is available for these settings types, so each test is written as its
    // negation.
    if (!(settings.tracking == old.tracking))
        m_tracking->start(settings.tracking);
    // Upload is restarted every time, because the password is not compared.
    m_upload->start(settings.uploadUser, password, settings.automaticUploadPackets);
    // Any change to the source, the SDR settings, sound-card recording or the receiver kind
    // counts. For example, switching the source from SDR to sound card makes this true, and
    // radioChanged with it.
    const bool receiverChanged = !(settings.source == old.source) || !(settings.sdr == old.sdr) ||
                                 settings.recordSoundCard != old.recordSoundCard ||
                                 settings.receiver != old.receiver;
    // A receiver change also rebuilds the radio, because receiverIsRadio depends on the source
    // kind.
    const bool radioChanged = !(settings.radio == old.radio) || receiverChanged;
    // The TARNRADIO receiver and the radio may be one device: both go before either starts.
    if (receiverChanged && m_receiver && !m_setup.replay) {
        m_receiver->stop();
        m_receiver.reset();
    }
    if (radioChanged)
        replaceControl(m_radio, makeRadio());
    if (!(settings.rotator == old.rotator))
        replaceControl(m_rotator, makeRotator());
    // Before the decoder's first reset, the newPacketLength handler will start the receiver, so
    // nothing is started here.
    if (receiverChanged && m_receiversReset && !m_setup.replay)
        startReceiver();
    if (m_statusFile)
        m_statusFile->write();
    qInfo("Settings read again from %s",
          qUtf8Printable(settings.file.isEmpty() ? QStringLiteral("the settings store")
                                                 : settings.file));
}

void HeadlessStation::shutdown()
{
    // A second call returns at once; m_stopped also stops a late first newPacketLength from
    // starting a receiver.
    if (std::exchange(m_stopped, true))
        return;
    if (m_receiver)
        m_receiver->stop();
    // Both controllers are told to stop before the wait, so the radio switching off and the
    // rotator parking happen at the same time.
    for (std::unique_ptr<StationDeviceControl> *control : {&m_radio, &m_rotator}) {
        if (*control)
            (*control)->stop();
    }
    // Each controller finishes (switches the radio off, parks the antenna) before its port
    // closes.
    QDeadlineTimer limit(deviceCloseLimitMs);
    // A local event loop lets the controllers' queued work and close signals run. It wakes at
    // least every 100 ms to check the 10-second limit, and a controller that has not closed by
    // then is left as it is.
    QEventLoop loop;
    while (!limit.hasExpired() &&
           ((m_radio && m_radio->isClosing()) || (m_rotator && m_rotator->isClosing())))
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    m_tracking->stop();
    // The decoder finishes what it was handed; its rows and upload entries are delivered here,
    // and the upload client writes every packet to its queue before its thread ends.
    drainDecoder();
    // Flushes the rows that drainDecoder just delivered before anything further is reported.
    std::fflush(stdout);
    if (m_statusFile)
        m_statusFile->write();
    qInfo("The station has stopped");
}

void HeadlessStation::uploadRemaining(int limitMs, const std::function<void()> &done)
{
    // The packets the decoder still holds reach the upload client first, and the count of those
    // waiting is the worker's own.
    drainDecoder();
    // The callback runs once the upload worker has taken in everything handed to it, so the
    // remaining count StationUpload sees includes the packets drained just before.
    m_graph.uploader()->afterWorkerCaughtUp(
        [this, limitMs, done] { m_upload->uploadRemaining(limitMs, done); });
}

void HeadlessStation::drainDecoder()
{
    // The empty functor is queued behind everything already posted to the decoder's thread and
    // blocks until that thread reaches it. sendPostedEvents then delivers here the signals the
    // decoder queued while doing so.
    QMetaObject::invokeMethod(
        m_graph.decoder(), [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents();
}

QJsonObject HeadlessStation::status() const
{
    QJsonObject status{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("state"),
         m_stopped ? QStringLiteral("stopped") : QStringLiteral("running")},
        {QStringLiteral("satellite"), m_graph.satelliteChanger()->satelliteName()},
        {QStringLiteral("source"), receiverStatus()},
        {QStringLiteral("data_rate"), static_cast<qint64>(m_dataRate)},
        {QStringLiteral("packet_length"), static_cast<qint64>(m_packetLength)},
        {QStringLiteral("packets_received"), m_packetsReceived},
        {QStringLiteral("last_packet_time"),
         m_lastPacketTime.isEmpty() ? QJsonValue() : QJsonValue(m_lastPacketTime)},
        {QStringLiteral("tracking"), m_tracking->status()},
        {QStringLiteral("radio"), partStatus(receiverIsRadio() ? nullptr : m_radio.get())},
        {QStringLiteral("rotator"), partStatus(m_rotator.get())},
        {QStringLiteral("upload"), m_upload->status()},
        {QStringLiteral("recording"), recordingStatus()},
    };
    // Only a replay has a station time that differs from "time"; it is the simulated clock's now.
    if (m_setup.replay)
        status.insert(
            QStringLiteral("station_time"),
            QDateTime::fromMSecsSinceEpoch(m_clock.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs));
    return status;
}

void HeadlessStation::startReceiver()
{
    // The receiver kind is handed to both threads on every start, so a reload that changes it
    // takes effect before the source starts.
    m_graph.sdrThread()->setReceiver(m_settings.receiver);
    m_graph.audioDemodulatorThread()->setReceiver(m_settings.receiver);
    // A receiver that already exists is restarted rather than rebuilt; this is how a replay
    // survives reload.
    if (!m_receiver)
        m_receiver = makeReceiver();
    if (!m_receiver)
        return;
    connect(m_receiver.get(), &StationPart::finished, this, &HeadlessStation::finished);
    m_receiver->start();
}

void HeadlessStation::applySatellite()
{
    m_graph.satelliteChanger()->changeTo(m_settings.satellite);
}

std::unique_ptr<StationPart> HeadlessStation::makeReceiver()
{
    // A replay takes the place of whatever source the settings choose.
    if (m_setup.replay)
        return std::make_unique<StationReplaySource>(m_graph, *m_setup.replay,
                                                     m_setup.replayBackend, m_clock, m_settings.sdr,
                                                     m_settings.recordSoundCard);
    const StationSourceChoice &source = m_settings.source;
    switch (source.kind) {
    case StationSourceChoice::Kind::None:
        return nullptr;
    case StationSourceChoice::Kind::Sdr:
        return std::make_unique<StationSdrSource>(m_graph.sdrThread(), source.device,
                                                  m_settings.sdr, m_setup.deviceWaits);
    case StationSourceChoice::Kind::SoundCard:
        return std::make_unique<StationSoundCardSource>(m_graph.audioDemodulatorThread(),
                                                        source.device, m_settings.recordSoundCard,
                                                        m_setup.deviceWaits);
    case StationSourceChoice::Kind::GroundStation:
        return std::make_unique<StationGndSource>(m_graph.gndConnection(), source.server,
                                                  m_setup.deviceWaits);
    case StationSourceChoice::Kind::TarnRadio: {
        // The radio's own settings when the radio is the TARNRADIO receiver, else its defaults.
        StationRadioSettings radio;
        if (receiverIsRadio())
            radio = *m_settings.radio;
        radio.model = QStringLiteral("TARN");
        radio.port = source.device;
        return std::make_unique<StationRadioControl>(QStringLiteral("TARNRADIO receiver"),
                                                     m_graph.stationDevices(), radio,
                                                     m_setup.deviceWaits);
    }
    }
    // Reached only for a kind value outside the cases listed.
    return nullptr;
}

std::unique_ptr<StationDeviceControl> HeadlessStation::makeRadio() const
{
    // When the receiver drives the radio, no separate radio controller is made, so two controllers
    // never hold the same device.
    if (!m_settings.radio || receiverIsRadio())
        return nullptr;
    return std::make_unique<StationRadioControl>(QStringLiteral("radio"), m_graph.stationDevices(),
                                                 *m_settings.radio, m_setup.deviceWaits);
}

std::unique_ptr<StationDeviceControl> HeadlessStation::makeRotator() const
{
    if (!m_settings.rotator)
        return nullptr;
    return std::make_unique<StationRotatorControl>(m_graph.stationDevices(), *m_settings.rotator,
                                                   m_setup.deviceWaits);
}

void HeadlessStation::replaceControl(std::unique_ptr<StationDeviceControl> &control,
                                     std::unique_ptr<StationDeviceControl> replacement)
{
    // QPointer turns null if the replacement is deleted before the old port closes, for instance
    // when it is replaced again, so a deleted controller is never started.
    QPointer<StationDeviceControl> next = replacement.get();
    if (control) {
        control->stop();
        // While the old controller is still closing, ownership is released, and both its deletion
        // and the replacement's start wait for its closed signal.
        if (control->isClosing()) {
            // The same controller object may serve the replacement: it starts once the old
            // one has let go of the port.
            StationDeviceControl *old = control.release();
            connect(old, &StationDeviceControl::closed, this, [old, next] {
                old->deleteLater();
                if (next)
                    next->start();
            });
            // The replacement is stored now, but it is not started until closed fires.
            control = std::move(replacement);
            return;
        }
    }
    // When there was no old controller, or it closed at once, the replacement, if any, starts
    // immediately.
    control = std::move(replacement);
    if (control)
        control->start();
}

bool HeadlessStation::receiverIsRadio() const
{
    // True only when the source is TarnRadio and a radio is configured with model "TARN"; either
    // one alone is not enough.
    return m_settings.source.kind == StationSourceChoice::Kind::TarnRadio && m_settings.radio &&
           m_settings.radio->model == QLatin1String("TARN");
}

QJsonObject HeadlessStation::receiverStatus() const
{
    QJsonObject status = m_receiver ? m_receiver->status()
                                    : QJsonObject{{QStringLiteral("state"), QStringLiteral("off")}};
    // A replay is named by its path as given, for example "replay:" followed by that path; a live
    // station uses the source's text.
    status.insert(QStringLiteral("name"), m_setup.replay
                                              ? QStringLiteral("replay:") + m_setup.replayPath
                                              : m_settings.source.text());
    return status;
}

QJsonObject HeadlessStation::recordingStatus() const
{
    const SDRThread *sdr = m_graph.sdrThread();
    const AudioInDemodulatorThread *sound = m_graph.audioDemodulatorThread();
    // If the SDR thread is recording, its file and byte count are reported; otherwise the sound
    // card's, which may also be empty, giving a null "file".
    const bool sdrRecords = !sdr->recordingFile().isEmpty();
    const QString file = sdrRecords ? sdr->recordingFile() : sound->recordingFile();
    const qint64 bytes = sdrRecords ? sdr->recordingBytes() : sound->recordingBytes();
    return {{QStringLiteral("file"), file.isEmpty() ? QJsonValue() : QJsonValue(file)},
            {QStringLiteral("bytes"), bytes}};
}
