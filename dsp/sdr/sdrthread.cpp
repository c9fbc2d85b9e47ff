/*
 * Runs the event-loop side of the SDR receiver. The constructor builds the worker, moves it into
 * this thread and wires it between the packet decoder and the interface. Start and stop reach the
 * worker as queued signals. Live values reach it through cells guarded by m_mutex, which the read
 * loop reads between buffers: running, Doppler shift, data rate, packet length and start request.
 * Decoder and tracking updates touch a cell only when its value changes.
 */
#include "sdrthread.h"

#include "packetdecoder.h"
#include "sdrworker.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t sdrSampleRate = FSK_SDR_SAMPLE_RATE;
constexpr int deviceListDelayMs = 150;
// A bad orbit makes the tracking's Doppler non-finite or absurd; the oscillator takes at most
// half the sample rate either way.
constexpr double dfLimitHz = 125000.0;

} // namespace

SDRThread::SDRThread(PacketDecoder *decoder, std::shared_ptr<SdrBackend> backend)
    : m_backend(std::move(backend)),
      worker(new SDRWorker(
          SdrSharedCells{&m_mutex, &m_runningCell, &m_dfCell, &m_packetLengthCell, &m_dataRateCell,
                         &m_startRequestCell},
          m_backend))
{
    // The worker has no parent, so it can be moved; the destructor deletes it once the thread has
    // stopped.
    worker->moveToThread(this);
    registerSoftSymbols();
    connect(worker, &SDRWorker::dataReady, this, &SDRThread::decodablePacketReceivedSlot);
    connect(this, &SDRThread::decodablePacketReceivedSignal, decoder,
            &PacketDecoder::decodablePacketReceived);
    connect(worker, &SDRWorker::softFrameReady, this, &SDRThread::softFrameReceivedSignal);
    connect(this, &SDRThread::softFrameReceivedSignal, decoder, &PacketDecoder::softFrameReceived);
    connect(decoder, &PacketDecoder::newDataRate, this, &SDRThread::newDataRateSlot);
    connect(decoder, &PacketDecoder::newPacketLength, this, &SDRThread::newPacketLengthSlot);
    connect(this, &SDRThread::startSignal, worker, &SDRWorker::start);
    connect(this, &SDRThread::stopSignal, worker, &SDRWorker::stop);
    connect(worker, &SDRWorker::cannotConnectToSDR, this, &SDRThread::cannotConnectToSDRSlot);
    connect(worker, &SDRWorker::SDRHasBeenDisconnected, this,
            &SDRThread::SDRHasBeenDisconnectedSlot);
    connect(this, &SDRThread::newBaseFrequency, worker, &SDRWorker::newBaseFrequency);
    connect(worker, &SDRWorker::recordingFailed, this, &SDRThread::recordingFailed);
    connect(worker, &SDRWorker::recordingStarted, this,
            [this](const QString &dataPath) { m_recordingFile = dataPath; });
    // A size of 0 means the recording ended, so its path is cleared. The notify signal fires only
    // when the size actually changes.
    connect(worker, &SDRWorker::recordingSize, this, [this](qint64 bytes) {
        if (bytes == 0)
            m_recordingFile.clear();
        if (bytes == m_recordingBytes)
            return;
        m_recordingBytes = bytes;
        emit recordingBytesChanged();
    });
    QTimer::singleShot(deviceListDelayMs, this, &SDRThread::refreshSdrDevices);
}

SDRThread::~SDRThread()
{
    {
        QMutexLocker lock(&m_mutex);
        // Clearing running first lets a read loop in progress leave, so that wait can return
        // before the worker is deleted.
        m_runningCell = false;
    }
    quit();
    wait();
    delete worker;
}

void SDRThread::startReading(int device_index, int newPpm, int newOffset, float newDf,
                             bool followTracking)
{
    // An index past the device list emits invalidSdrDeviceIndex and changes nothing.
    if (device_index >= sdrDevices.rowCount()) {
        emit invalidSdrDeviceIndex();
        return;
    }
    deviceIndex = device_index;
    offset = newOffset;
    ppm = newPpm;
    {
        QMutexLocker lock(&m_mutex);
        df = static_cast<int32_t>(newDf);
        m_dfCell = df;
        // Set here, not when the worker starts: a stop that comes before the queued start has
        // run must not be undone by it, and a read loop still running sees the new request.
        m_runningCell = true;
        // The generation rises by one per start, for example from 3 to 4. A read loop still
        // holding 3 therefore sees a newer request, even if running never showed false.
        m_startRequestCell = {
            m_startRequestCell.generation + 1, device_index, ppm, offset, m_record, m_receiver};
    }
    automaticDF = followTracking;
    // dataRate and packetLength are the last values the decoder reported.
    emit startSignal(device_index, sdrSampleRate, ppm, dataRate, offset, newDf, packetLength);
    isReading = true;
}

void SDRThread::stopReading()
{
    {
        QMutexLocker lock(&m_mutex);
        // Cleared under the lock so the read loop sees it at its next buffer, even while the
        // queued stop waits behind the read.
        m_runningCell = false;
        isReading = false;
    }
    emit stopSignal();
}

void SDRThread::setDopplerFrequency(int newDF)
{
    if (newDF != df)
        writeDf(newDF);
}

void SDRThread::refreshSdrDevices()
{
    qInfo("Updating SDR devices");
    const int count = m_backend->deviceCount();
    qInfo() << count << "SDR devices found";
    QStringList names;
    for (int i = 0; i < count; i++)
        names << m_backend->deviceName(i);
    sdrDevices.setStringList(names);
    emit sdrDevicesChanged();
}

QString SDRThread::deviceSerial(int index) const
{
    QString manufacturer, product, serial;
    m_backend->usbStrings(index, &manufacturer, &product, &serial);
    return serial;
}

void SDRThread::trackingDataSlot(double, double, double, double, double doppler100,
                                 const QString &, const QString &)
{
    if (!automaticDF)
        return;
    // With doppler100 at 2000 and a base of 435000000 Hz, the result is 2000 × 4.35 = 8700 Hz.
    const double scaled = doppler100 * (baseFrequency / 100000000.0);
    if (!std::isfinite(scaled)) {
        qWarning("SDR Doppler correction ignores a non-finite tracking value");
        return;
    }
    // Clamped to ±125000 Hz and truncated toward zero, so 130000.7 becomes 125000 and -8700.9
    // becomes -8700.
    const int newDF = static_cast<int>(std::clamp(scaled, -dfLimitHz, dfLimitHz));
    if (newDF != df)
        writeDf(newDF);
}

void SDRThread::newBaseFrequencySlot(ulong frequencyHz)
{
    baseFrequency = static_cast<uint32_t>(frequencyHz);
    emit newBaseFrequency(frequencyHz);
}

void SDRThread::newDataRateSlot(uint newDataRateBPS)
{
    // An unchanged value is ignored, so the lock is taken only on a real change.
    if (newDataRateBPS == dataRate)
        return;
    dataRate = newDataRateBPS;
    QMutexLocker lock(&m_mutex);
    m_dataRateCell = static_cast<int32_t>(newDataRateBPS);
}

void SDRThread::newPacketLengthSlot(uint newPacketLengthBytes)
{
    if (newPacketLengthBytes == packetLength)
        return;
    packetLength = newPacketLengthBytes;
    QMutexLocker lock(&m_mutex);
    m_packetLengthCell = static_cast<int32_t>(newPacketLengthBytes);
}

void SDRThread::decodablePacketReceivedSlot(const QDateTime &timestamp, const QString &source,
                                            const QString &packetUpperHexString)
{
    emit decodablePacketReceivedSignal(timestamp, source, packetUpperHexString);
}

void SDRThread::cannotConnectToSDRSlot()
{
    // The worker could not open the device, so the reading flag set at start is dropped.
    isReading = false;
    emit cannotConnectToSDRSignal();
}

void SDRThread::SDRHasBeenDisconnectedSlot()
{
    isReading = false;
    emit sdrDisconnected();
}

void SDRThread::writeDf(int newDF)
{
    QMutexLocker lock(&m_mutex);
    df = newDF;
    m_dfCell = newDF;
}

void SDRThread::setRecord(bool record)
{
    // Takes effect only at the next startReading, which copies m_record into the start request.
    if (record == m_record)
        return;
    m_record = record;
    emit recordChanged();
}

void SDRThread::setReceiver(ReceiverKind receiver)
{
    // Likewise copied at the next start, so a running reading keeps its receiver.
    if (receiver == m_receiver)
        return;
    m_receiver = receiver;
    emit receiverChanged();
}
