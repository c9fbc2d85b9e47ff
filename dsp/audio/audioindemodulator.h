#pragma once
// AudioInDemodulator: the sound card's demodulator, in the demodulator thread. It takes blocks of
// 16-bit samples at 44100 Hz in any size, demodulates each full second of audio at 1250 bit/s
// (FskAudioFeeder, FskPacketGatherer) and emits every packet of the length in force as upper-case
// hexadecimal text for the packet decoder; or, with the soft-decision receiver chosen, every frame
// it finds with its soft symbols. It never measures a signal strength and does not follow the
// announced data rate.

#include "audiotypes.h"
#include "fskaudiofeeder.h"
#include "fskpacketgatherer.h"
#include "receiverkind.h"
#include "sigmfrecorder.h"
#include "softfskreceiver.h"
#include "softsymbols.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <vector>

struct FskDemod;

class AudioInDemodulator : public QObject
{
    Q_OBJECT

public:
    // packetLength: bytes per packet until changeSettingsSlot. replayStart: invalid on the air,
    // where packets are stamped with the current UTC time; for a recording, the time of its first
    // sample, and packets are stamped by the position of their last sample instead.
    explicit AudioInDemodulator(long packetLength, const QDateTime &replayStart = QDateTime());
    ~AudioInDemodulator() override;

public slots:
    // Takes ownership of samples (len of them) and frees it (array delete).
    void demodulateSlot(std::int16_t *samples, int len);
    void changeSettingsSlot(long new_packet_length);
    // On: the blocks from the next one on are recorded as SigMF under "recordings/" (16-bit
    // samples at 44100 Hz) until recording is switched off.
    void setRecording(bool on);
    // The receiver for the blocks from the next one on; a new one starts afresh.
    void setReceiver(ReceiverKind receiver);

signals:
    void dataReady(const QDateTime &timestamp, const QString &source,
                   const QString &packetUpperHexString);
    // A recording began: the path of its samples (NAME.sigmf-data).
    void recordingStarted(const QString &dataPath);
    // A frame of the soft-decision receiver: its hard bytes and a soft symbol per bit.
    void softFrameReady(const QDateTime &timestamp, const QString &source,
                        const QString &packetUpperHexString, const SoftSymbols &soft);
    // The size of the recording being written; 0 when recording stops.
    void recordingSize(qint64 bytes);
    // Recording could not start or had to stop; demodulation goes on.
    void recordingFailed(const QString &message);

private:
    QDateTime receptionTime(int64_t endSample) const;
    void demodulateSoft(std::int16_t *samples, int len);
    void startRecording(int len);
    void record(const std::int16_t *samples, int len, const std::vector<FskPacket> &packets);

    FskDemod *m_demod;
    FskPacketGatherer m_gatherer;
    FskAudioFeeder m_feeder;
    std::unique_ptr<SoftFskReceiver> m_soft; // the soft-decision receiver when chosen
    QDateTime m_replayStart;
    qint64 m_samplesReceived = 0; // at 44100 per second
    bool m_recordRequested = false;
    int64_t m_recordingOrigin = 0; // the gatherer's sample count when recording began
    SigmfRecorder m_recorder;
};
