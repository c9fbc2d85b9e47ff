#pragma once
// AudioInDemodulatorThread: the sound card's demodulator thread as the rest of the program sees
// it. A QThread living in the GUI thread that owns an AudioInDemodulator running in this thread,
// relays sample blocks and packet-length changes to it through queued signals (so blocks are
// demodulated strictly in order and a new length takes effect between two blocks) and wires it to
// the packet decoder both ways. Started by its creator; the thread runs a plain event loop.

#include "audiotypes.h"
#include "receiverkind.h"

#include <QDateTime>
#include <QThread>

class AudioInDemodulator;
class PacketDecoder;

class AudioInDemodulatorThread : public QThread
{
    Q_OBJECT
    // While on, the blocks handed to the demodulator are recorded as SigMF under "recordings/";
    // each time it is switched on a new recording begins.
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged)
    // The size of the recording being written, 0 when none is.
    Q_PROPERTY(qint64 recordingBytes READ recordingBytes NOTIFY recordingBytesChanged)
    // The path of the samples of the recording being written, empty when none is.
    Q_PROPERTY(QString recordingFile READ recordingFile NOTIFY recordingBytesChanged)
    // The receiver that demodulates the blocks handed over from now on: 0 standard, 1 soft
    // decision (ReceiverKind). Changed while demodulation is stopped.
    Q_PROPERTY(int receiver READ receiverNumber WRITE setReceiverNumber NOTIFY receiverChanged)

public:
    // decoder receives the packets and tells the packet length. replayStart: see
    // AudioInDemodulator.
    explicit AudioInDemodulatorThread(PacketDecoder *decoder,
                                      const QDateTime &replayStart = QDateTime());
    // Ends the event loop once the blocks already queued are demodulated, waits for the thread
    // without limit, then deletes the demodulator.
    ~AudioInDemodulatorThread() override;

    // Lives in this thread: reach it through queued calls only.
    AudioInDemodulator *demodulator() const { return m_demodulator; }

    bool recording() const { return m_recording; }
    void setRecording(bool on);
    qint64 recordingBytes() const { return m_recordingBytes; }
    QString recordingFile() const { return m_recordingFile; }
    ReceiverKind receiver() const { return m_receiver; }
    void setReceiver(ReceiverKind receiver);
    int receiverNumber() const { return static_cast<int>(m_receiver); }
    void setReceiverNumber(int number) { setReceiver(receiverKindFromNumber(number)); }

public slots:
    // Takes ownership of samples; the demodulator frees them.
    void demodulate(std::int16_t *samples, int len);
    void changeSettings(uint new_packet_length);

signals:
    void demodulateSignal(std::int16_t *samples, int len);
    void changeSettingsSignal(long newPacketsize);
    void recordingChanged();
    void receiverChanged();
    void recordingBytesChanged();
    // Recording could not start or had to stop (the disk is nearly full); demodulation goes on.
    void recordingFailed(const QString &message);

private:
    AudioInDemodulator *m_demodulator;
    bool m_recording = false;
    qint64 m_recordingBytes = 0;
    QString m_recordingFile;
    ReceiverKind m_receiver = ReceiverKind::Standard;
};
