#pragma once
// AudioInDemodulator: the sound card's demodulator, in the demodulator thread. It takes blocks of
// 16-bit samples at 44100 Hz in any size, demodulates each full second of audio at 1250 bit/s
// (FskAudioFeeder, FskPacketGatherer) and emits every packet of the length in force as upper-case
// hexadecimal text for the packet decoder. It never measures a signal strength and does not follow
// the announced data rate.

#include "audiotypes.h"
#include "fskaudiofeeder.h"
#include "fskpacketgatherer.h"
#include "sigmfrecorder.h"

#include <QDateTime>
#include <QObject>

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

signals:
    void dataReady(const QDateTime &timestamp, const QString &source,
                   const QString &packetUpperHexString);
    // A recording began: the path of its samples (NAME.sigmf-data).
    void recordingStarted(const QString &dataPath);
    // The size of the recording being written; 0 when recording stops.
    void recordingSize(qint64 bytes);
    // Recording could not start or had to stop; demodulation goes on.
    void recordingFailed(const QString &message);

private:
    QDateTime receptionTime(const FskPacket &packet) const;
    void startRecording(int len);
    void record(const std::int16_t *samples, int len, const std::vector<FskPacket> &packets);

    FskDemod *m_demod;
    FskPacketGatherer m_gatherer;
    FskAudioFeeder m_feeder;
    QDateTime m_replayStart;
    qint64 m_samplesReceived = 0; // at 44100 per second
    bool m_recordRequested = false;
    int64_t m_recordingOrigin = 0; // the gatherer's sample count when recording began
    SigmfRecorder m_recorder;
};
