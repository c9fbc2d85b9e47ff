#pragma once
// SDRThread: the RTL-SDR receiver as the user interface sees it. A QThread living in the GUI
// thread that owns its SDRWorker (running in this thread), the device list and the values it
// shares with the worker; relays the worker's packets to the packet decoder and follows the
// decoder's data rate and packet length and the tracking's Doppler shift.

#include "receiverkind.h"
#include "satellitechanger.h"
#include "sdrdevice.h"
#include "sdrsharedcells.h"
#include "softsymbols.h"
#include "transmissionmode.h"

#include <QDateTime>
#include <QMutex>
#include <QStringListModel>
#include <QThread>

#include <memory>

class PacketDecoder;
class SDRWorker;

class SDRThread : public QThread
{
    Q_OBJECT
    Q_PROPERTY(QStringListModel *sdrDevices READ devices NOTIFY sdrDevicesChanged)
    // Each reading started while this is on is recorded as SigMF under "recordings/".
    Q_PROPERTY(bool record READ record WRITE setRecord NOTIFY recordChanged)
    // The size of the recording being written, 0 when none is.
    Q_PROPERTY(qint64 recordingBytes READ recordingBytes NOTIFY recordingBytesChanged)
    // The path of the samples of the recording being written, empty when none is.
    Q_PROPERTY(QString recordingFile READ recordingFile NOTIFY recordingBytesChanged)
    // The receiver of the next reading: 0 standard, 1 soft decision (ReceiverKind). A reading
    // keeps the receiver it was started with.
    Q_PROPERTY(int receiver READ receiverNumber WRITE setReceiverNumber NOTIFY receiverChanged)

public:
    // backend: the receivers to use (the real dongles in the program).
    SDRThread(PacketDecoder *decoder, std::shared_ptr<SdrBackend> backend);
    ~SDRThread() override;

    QStringListModel *devices() { return &sdrDevices; }
    bool reading() const { return isReading; }
    int dopplerFrequency() const { return df; }
    bool record() const { return m_record; }
    void setRecord(bool record);
    qint64 recordingBytes() const { return m_recordingBytes; }
    QString recordingFile() const { return m_recordingFile; }
    ReceiverKind receiver() const { return m_receiver; }
    void setReceiver(ReceiverKind receiver);
    int receiverNumber() const { return static_cast<int>(m_receiver); }
    void setReceiverNumber(int number) { setReceiver(receiverKindFromNumber(number)); }

    Q_INVOKABLE void startReading(int device_index, int ppm, int offset, float df,
                                  bool automaticDF);
    Q_INVOKABLE void stopReading();
    Q_INVOKABLE void setDopplerFrequency(int newDF);
    Q_INVOKABLE void refreshSdrDevices();
    // The serial number of the device at index of the list, from its USB strings; empty when it
    // gives none.
    QString deviceSerial(int index) const;

public slots:
    void trackingDataSlot(double azimuth, double elevation, double downlink_freq,
                          double uplink_freq, double doppler100, const QString &nextAOSQS,
                          const QString &nextLOSQS);
    void newBaseFrequencySlot(ulong frequencyHz);
    void newDataRateSlot(uint newDataRateBPS);
    void newPacketLengthSlot(uint newPacketLengthBytes);
    void decodablePacketReceivedSlot(const QDateTime &timestamp, const QString &source,
                                     const QString &packetUpperHexString);
    void cannotConnectToSDRSlot();
    void SDRHasBeenDisconnectedSlot();

signals:
    void startSignal(int device_index, uint samplesPerSecond, int ppm, uint dataRate, int offset,
                     float df, uint packetLength);
    void stopSignal();
    void cannotConnectToSDRSignal();
    void sdrDisconnected();
    void decodablePacketReceivedSignal(const QDateTime &timestamp, const QString &source,
                                       const QString &packetUpperHexString);
    // A frame of the soft-decision receiver, for the decoder's softFrameReceived.
    void softFrameReceivedSignal(const QDateTime &timestamp, const QString &source,
                                 const QString &packetUpperHexString, const SoftSymbols &soft);
    void receiverChanged();
    void newBaseFrequency(ulong frequencyHz);
    void sdrDevicesChanged();
    void invalidSdrDeviceIndex();
    void recordChanged();
    void recordingBytesChanged();
    // Recording could not start or had to stop (the disk is nearly full); reception goes on.
    void recordingFailed(const QString &message);

private:
    void writeDf(int newDF);

    std::shared_ptr<SdrBackend> m_backend;
    QStringListModel sdrDevices;
    QMutex m_mutex;
    bool m_runningCell = false;
    int32_t m_dfCell = 0;
    int32_t m_packetLengthCell = TransmissionMode::syncFrameLength;
    int32_t m_dataRateCell = TransmissionMode::syncFrameRateBps;
    SdrStartRequest m_startRequestCell;
    SDRWorker *worker;
    int32_t df = 0;
    uint32_t dataRate = TransmissionMode::syncFrameRateBps;
    uint32_t packetLength = TransmissionMode::syncFrameLength;
    int32_t offset = 0;
    int32_t ppm = 0;
    bool isReading = false;
    bool automaticDF = false;
    uint32_t baseFrequency = tarn1BaseFrequencyHz;
    int32_t deviceIndex = -1;
    bool m_record = false;
    ReceiverKind m_receiver = ReceiverKind::Standard;
    qint64 m_recordingBytes = 0;
    QString m_recordingFile;
};
