#pragma once
// SDRWorker: the RTL-SDR receiver's half in the SDR thread. It opens the dongle, runs the
// library's blocking read loop and demodulates in the sample callback, taking the settings
// shared with SDRThread (under its mutex) at each buffer boundary.

#include "fskpacketgatherer.h"
#include "satellitechanger.h"
#include "sdrdevice.h"
#include "sdrsharedcells.h"
#include "sigmfrecorder.h"
#include "softfskreceiver.h"
#include "softsymbols.h"
#include "transmissionmode.h"

#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

struct FskDemod;

class SDRWorker : public QObject
{
    Q_OBJECT

public:
    // The library delivers the samples in buffers of this many (about 0.52 s at 250000 per second).
    static constexpr uint32_t readBufferSamples = 131072;

    SDRWorker(const SdrSharedCells &cells, std::shared_ptr<SdrBackend> backend);
    ~SDRWorker() override;

public slots:
    // Serves the last start request: its device, PPM and offset, and the shared data rate, DF
    // and packet length. The arguments are those of the request that queued this call, which
    // may since have been replaced.
    void start(int device_index, long samplesPerSecond, int ppm, uint dataRate, int offset,
               float df, uint packetLength);
    void stop();
    void terminate();
    void newBaseFrequency(ulong frequencyHz);

signals:
    void dataReady(const QDateTime &timestamp, const QString &source,
                   const QString &packetUpperHexString);
    // A frame of the soft-decision receiver: its hard bytes and a soft symbol per bit.
    void softFrameReady(const QDateTime &timestamp, const QString &source,
                        const QString &packetUpperHexString, const SoftSymbols &soft);
    void cannotConnectToSDR();
    void SDRHasBeenDisconnected();
    // A recording began: the path of its samples (NAME.sigmf-data).
    void recordingStarted(const QString &dataPath);
    // The size of the recording being written; 0 when recording stops.
    void recordingSize(qint64 bytes);
    // Recording could not start or had to stop; reception goes on.
    void recordingFailed(const QString &message);

private:
    static void sampleCallback(unsigned char *buffer, uint32_t length, void *context);
    void demodulateBuffer(const unsigned char *buffer, uint32_t length);
    bool openDevice(int device_index);
    int searchDevice();
    void tune(int offset, uint32_t samplesPerSecond, int ppm);
    // Ends the running state after a failure, unless a newer start has been requested since
    // (then the failure is that of a request nobody waits for); true when it ended it.
    bool stopUnlessRestarted();
    void startRecording();
    // Appends the buffer and annotates each packet, received at bitRate, with its place and kind.
    void record(const unsigned char *buffer, uint32_t length, const std::vector<FskPacket> &packets,
                int32_t bitRate);
    void demodulateSoft(const unsigned char *buffer, uint32_t length);
    void stopRecording();

    int32_t deviceIndex = -1;
    SdrSharedCells m_cells;
    int64_t m_generation = 0; // of the start request being served
    std::shared_ptr<SdrBackend> m_backend;
    std::unique_ptr<SdrDevice> device;
    int32_t df = 0;
    int32_t dataRate = FSK_DEFAULT_DATA_RATE;
    int32_t packetLength = TransmissionMode::syncFrameLength;
    uint32_t baseFrequency = tarn1BaseFrequencyHz;
    FskDemod *demod = nullptr;
    FskPacketGatherer m_gatherer{TransmissionMode::syncFrameLength};
    // The soft-decision receiver when the reading was started with it; else the gatherer's.
    std::unique_ptr<SoftFskReceiver> m_soft;
    bool m_recordRequested = false; // recording starts with the first buffer
    uint32_t m_tunedFrequency = 0;
    SigmfRecorder m_recorder;
};
