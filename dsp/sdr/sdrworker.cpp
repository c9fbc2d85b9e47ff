#include "sdrworker.h"

#include "fskdemod.h"
#include "packetannotations.h"
#include "packethex.h"

#include <QMutexLocker>

#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t readBufferBytes = 2 * SDRWorker::readBufferSamples; // I and Q
const QString recordingsFolder = QStringLiteral("recordings");

} // namespace

SDRWorker::SDRWorker(const SdrSharedCells &cells, std::shared_ptr<SdrBackend> backend)
    : m_cells(cells), m_backend(std::move(backend))
{
}

SDRWorker::~SDRWorker()
{
    terminate();
    fskDemodFree(demod);
}

void SDRWorker::start(int, long samplesPerSecond, int, uint, int, float, uint)
{
    SdrStartRequest request;
    {
        QMutexLocker lock(m_cells.mutex);
        // Stopped since, or already served by an earlier queued start: nothing to do.
        if (!*m_cells.running || m_cells.startRequest->generation == m_generation)
            return;
        request = *m_cells.startRequest;
        m_generation = request.generation;
    }
    if (!openDevice(request.deviceIndex))
        return;
    tune(request.offset, static_cast<uint32_t>(samplesPerSecond), request.ppm);

    fskDemodFree(demod);
    {
        QMutexLocker lock(m_cells.mutex);
        dataRate = *m_cells.dataRate;
        df = *m_cells.df;
        packetLength = *m_cells.packetLength;
    }
    demod = fskDemodNewSdr(df, dataRate);
    m_gatherer = FskPacketGatherer(packetLength);
    m_soft.reset();
    if (request.receiver == ReceiverKind::SoftDecision)
        m_soft = std::make_unique<SoftFskReceiver>(FSK_SDR_SAMPLE_RATE, dataRate, packetLength);
    m_recordRequested = request.record;
    {
        // Reading was stopped or restarted before this start came through: do not read at all.
        QMutexLocker lock(m_cells.mutex);
        if (!*m_cells.running || m_cells.startRequest->generation != m_generation) {
            device.reset();
            return;
        }
    }

    const int result = device->readAsync(&SDRWorker::sampleCallback, this, readBufferBytes);
    stopRecording();
    // After a read failure too: a handle left open would keep the dongle busy for the next start.
    device.reset();
    if (result < 0) {
        qWarning("Error during SDR reading!");
        if (stopUnlessRestarted())
            emit SDRHasBeenDisconnected();
    }
}

void SDRWorker::stop()
{
    {
        QMutexLocker lock(m_cells.mutex);
        // A start requested after this stop: the stop has nothing left to do.
        if (*m_cells.running)
            return;
    }
    terminate();
}

void SDRWorker::terminate()
{
    if (!device)
        return;
    device->cancelAsync();
    device.reset();
}

void SDRWorker::newBaseFrequency(ulong frequencyHz)
{
    baseFrequency = static_cast<uint32_t>(frequencyHz);
}

void SDRWorker::sampleCallback(unsigned char *buffer, uint32_t length, void *context)
{
    static_cast<SDRWorker *>(context)->demodulateBuffer(buffer, length);
}

void SDRWorker::demodulateBuffer(const unsigned char *buffer, uint32_t length)
{
    {
        QMutexLocker lock(m_cells.mutex);
        if (!*m_cells.running || m_cells.startRequest->generation != m_generation) {
            device->cancelAsync();
            return;
        }
        if (*m_cells.df != df) {
            df = *m_cells.df;
            cncoRetune(demod, df);
        }
        packetLength = *m_cells.packetLength;
        if (*m_cells.dataRate != dataRate) {
            dataRate = *m_cells.dataRate;
            fskDemodSetDataRate(demod, dataRate);
        }
    }
    if (m_recordRequested)
        startRecording();
    if (m_soft) {
        demodulateSoft(buffer, length);
        return;
    }
    m_gatherer.setPacketLength(demod, packetLength);
    std::vector<FskPacket> packets;
    m_gatherer.pushIq8(demod, buffer, length, packets);
    record(buffer, length, packets, dataRate);
    if (const int64_t dropped = m_gatherer.takeDroppedCandidates(demod))
        qDebug("SDR slicer: %lld sync candidates dropped, all were in use",
               static_cast<long long>(dropped));
    const QString source = QStringLiteral("SDR %1 BPS").arg(dataRate);
    for (const FskPacket &packet : packets)
        emit dataReady(device->sampleTime(packet.endSample), source, packetUpperHex(packet.bytes));
}

// The soft-decision receiver follows the announced rate and length too (its 1250 bit/s sync
// frame lane runs whatever they are); only its sync frames are annotated in a recording, as its
// other frames are candidates that the decoder may refuse.
void SDRWorker::demodulateSoft(const unsigned char *buffer, uint32_t length)
{
    m_soft->setDataRate(dataRate);
    m_soft->setPacketLength(packetLength);
    std::vector<SoftFskFrame> frames;
    m_soft->pushIq8(demod, buffer, length, frames);
    std::vector<FskPacket> syncFrames;
    for (const SoftFskFrame &frame : frames) {
        if (frame.syncFrame)
            syncFrames.push_back({frame.bytes, frame.endSample});
    }
    record(buffer, length, syncFrames, FSK_DEFAULT_DATA_RATE);
    for (const SoftFskFrame &frame : frames)
        emit softFrameReady(
            device->sampleTime(frame.endSample), QStringLiteral("SDR %1 BPS").arg(frame.dataRate),
            packetUpperHex(frame.bytes), softSymbolsFrom(frame.symbols, frame.llrPerStep));
}

bool SDRWorker::openDevice(int device_index)
{
    if (device_index < 0) {
        device_index = searchDevice();
        if (device_index < 0) {
            qWarning("Cannot connect to SDR");
            if (stopUnlessRestarted())
                emit cannotConnectToSDR();
            return false;
        }
    }
    deviceIndex = device_index;
    device = m_backend->open(device_index);
    if (!device) {
        if (stopUnlessRestarted())
            emit cannotConnectToSDR();
        return false;
    }
    return true;
}

// The first attached device, listing them all on standard error; -1 when there is none.
int SDRWorker::searchDevice()
{
    const int count = m_backend->deviceCount();
    if (count <= 0) {
        std::fputs("No supported devices found.\n", stderr);
        return -1;
    }
    std::fprintf(stderr, "Found %d device(s):\n", count);
    for (int i = 0; i < count; i++) {
        QString manufacturer, product, serial;
        m_backend->usbStrings(i, &manufacturer, &product, &serial);
        std::fprintf(stderr, "  %d:  %s, %s, SN: %s\n", i, qUtf8Printable(manufacturer),
                     qUtf8Printable(product), qUtf8Printable(serial));
    }
    std::fprintf(stderr, "\nUsing device %d: %s\n", 0, qUtf8Printable(m_backend->deviceName(0)));
    return 0;
}

// The tuning calls, each with its fixed report on standard error; a failure does not stop the start.
void SDRWorker::tune(int offset, uint32_t samplesPerSecond, int ppm)
{
    const uint32_t frequency = baseFrequency + static_cast<uint32_t>(offset);
    m_tunedFrequency = frequency;
    if (device->setCenterFrequency(frequency) < 0)
        std::fputs("WARNING: Failed to set center freq.\n", stderr);
    else
        std::fprintf(stderr, "Tuned to %u Hz.\n", frequency);
    if (device->setSampleRate(samplesPerSecond) < 0)
        std::fputs("WARNING: Failed to set sample rate.\n", stderr);
    else
        std::fprintf(stderr, "Sampling at %u S/s.\n", samplesPerSecond);
    if (device->setAutomaticGain() < 0)
        std::fputs("WARNING: Failed to set tuner gain.\n", stderr);
    else
        std::fputs("Tuner gain set to automatic.\n", stderr);
    if (ppm != 0) {
        if (device->setFrequencyCorrection(ppm) < 0)
            std::fputs("WARNING: Failed to set ppm error.\n", stderr);
        else
            std::fprintf(stderr, "Tuner error set to %i ppm.\n", ppm);
    }
    if (device->resetBuffer() < 0)
        std::fputs("WARNING: Failed to reset buffers.\n", stderr);
}

// Failures clear the running cell before they are reported, so that a start made in answer to
// the report is not undone.
bool SDRWorker::stopUnlessRestarted()
{
    QMutexLocker lock(m_cells.mutex);
    if (m_cells.startRequest->generation != m_generation)
        return false;
    *m_cells.running = false;
    return true;
}

// The session's dongle bytes as they come, from the first buffer on.
void SDRWorker::startRecording()
{
    m_recordRequested = false;
    const QDateTime start = device->sampleTime(0);
    SigmfCapture capture{QStringLiteral("cu8"), FSK_SDR_SAMPLE_RATE, m_tunedFrequency, start,
                         m_backend->deviceName(deviceIndex)};
    QString error;
    const QString name = QStringLiteral("sdr_%1_%2Hz")
                             .arg(start.toString(QStringLiteral("yyyyMMdd_HHmmss")))
                             .arg(m_tunedFrequency);
    if (!m_recorder.start(recordingsFolder, name, capture, &error)) {
        qWarning("%s", qUtf8Printable(error));
        emit recordingFailed(error);
        return;
    }
    emit recordingStarted(m_recorder.dataPath());
}

// Appends the buffer and annotates each packet found in it with its place and kind.
void SDRWorker::record(const unsigned char *buffer, uint32_t length,
                       const std::vector<FskPacket> &packets, int32_t bitRate)
{
    if (!m_recorder.isRecording())
        return;
    QString error;
    if (!m_recorder.write(reinterpret_cast<const char *>(buffer), length, &error)) {
        qWarning("%s", qUtf8Printable(error));
        emit recordingFailed(error);
        emit recordingSize(0);
        return;
    }
    // The gatherer counts from the session's first sample, the recording's first.
    annotatePackets(m_recorder, packets, 0, FSK_SDR_SAMPLE_RATE, FSK_SDR_SAMPLE_RATE,
                    static_cast<unsigned>(bitRate));
    emit recordingSize(m_recorder.bytesWritten());
}

void SDRWorker::stopRecording()
{
    m_recordRequested = false;
    if (!m_recorder.isRecording())
        return;
    m_recorder.stop();
    emit recordingSize(0);
}
