#pragma once

#include "readabletext.h"
#include "satellitechanger.h"
#include "softsymbols.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

class FileDownload;
class QTimer;

namespace t1obc {
class SpectrumPacket;
}

// The one point every received packet passes, in a thread of its own. It logs each packet to the
// packets file, follows the transmission mode that the satellite's sync frames announce (and tells
// every receiver which data rate and packet length come next), removes the forward error
// correction, builds the record and readable text for the selected satellite, suppresses repeats
// per source and hands one row per packet to the packet table and the upload client.
//
// It owns the reassembly of the file being downloaded (one FileDownload at a time, in its
// thread); spectrum packets and the spectrum files that downloads complete go to the spectrum
// receiver through its signals.
class PacketDecoder : public QObject, private PacketTextEffects
{
    Q_OBJECT
public:
    // The folders end in "/" or are empty (the current directory); the packets file is
    // logFolder + satellite prefix + "_" + packetsFile.
    PacketDecoder(QString logFolder, QString packetsFile, QString downloadFolder,
                  QObject *parent = nullptr);
    // A download still open is finished as it is, so that its fragments are kept.
    ~PacketDecoder() override;

    // A packet typed in by the user. A coded frame (333, 650, 260, 514, 1028, 2050 or 4100 bytes)
    // is taken in as if a sync frame had announced its mode at 5000 bit/s; anything else is taken
    // as an already decoded packet and not written to the packets file. Safe to call from any
    // thread: the work is done in the decoder's own.
    Q_INVOKABLE void manualPacketInput(const QString &source, const QString &packetUpperHexString);
    // A packet typed in at timestamp, taken as manualPacketInput takes it (which calls this with
    // the current time); rebuilding the telemetry history replays the typed lines of the packets
    // files with their own time. Call it in the decoder's thread.
    void replayTypedPacket(const QDateTime &timestamp, const QString &source,
                           const QString &packetUpperHexString);

    // The time-outs run on the wall clock. A replay feeds a recording far faster than it lasted,
    // so it runs them on the recording's own time instead: it calls followSignalTime() once before
    // the first packet (the reset that follows start-up is then done at once, as the program has
    // been up for longer than its delay when a receiver starts), and signalTimeReached() after
    // each stretch of signal with the milliseconds played so far. Both run in the decoder's
    // thread.
    Q_INVOKABLE void followSignalTime();
    Q_INVOKABLE void signalTimeReached(qint64 elapsedMs);

public slots:
    void decodablePacketReceived(const QDateTime &timestamp, const QString &source,
                                 const QString &packetUpperHexString);
    void decodablePacketReceivedWithRssi(const QDateTime &timestamp, const QString &source,
                                         const QString &packetUpperHexString, int rssi);
    // A frame from the soft-decision receiver: its hard bytes as hexadecimal text and a soft
    // symbol per bit. A 70-byte frame is a sync frame (found by its whole prefix) and is taken in
    // as above, its codes read from the soft symbols. Any other frame is a candidate started by a
    // sync word that may have had wrong bits: it is decoded with its soft symbols under the mode
    // in force and only a frame the code confirms goes on (packets file, row, upload) exactly as
    // from the standard receiver; the others are only counted (softCandidatesRefused).
    void softFrameReceived(const QDateTime &timestamp, const QString &source,
                           const QString &packetUpperHexString, const SoftSymbols &soft);
    void changePrefix(const QString &prefix);
    void changeSatellite(SatelliteChanger::Satellites satellite);

signals:
    void newPacket(const QString &timestamp, const QString &source, const QString &type,
                   const QString &encoding, const QString &authQString,
                   const QString &satelliteString, const QString &decodedQString,
                   const QString &readableQString, const QVariant &packet, int rssi);
    void newPacketMinimal(const QString &decodedQString, SatelliteChanger::Satellites satellite);
    // Kept for the spectrum receiver's connection; no decoding path raises it.
    void ackReceivedForSpectrum(uint8_t packetID, uint16_t numberOfPackets);
    void newSpectrumPacket(const t1obc::SpectrumPacket &spectrumPacket);
    // A file download wrote a complete spectrum file (FileDownload::newSpectrumFile).
    void newSpectrumFile(const QByteArray &data, uint32_t timestamp, uint16_t measurementId,
                         uint32_t startFrequency, uint32_t stepSize, uint8_t rbw);
    void newDataRate(uint newDataRateBPS);
    void newPacketLength(uint newPacketLengthBytes);
    void sendCommands(unsigned long startDelayMs, uint timeBetweenMs,
                      unsigned long stopAfterMilliseconds);
    void newCommandIdSignal(uint16_t newId);
    void newCommandAcknowledged(uint16_t uplinkId, const QString &ackTimestampString);
    void startSyncTimeoutTimer(int msec);
    void stopSyncTimeoutTimer();
    void timeOutSpectrumReception();
    // The soft-decision candidates refused so far (no code, wrong length, or refused by the code).
    void softCandidatesRefused(qint64 total);

private:
    struct Row;

    // Received packets steer the receivers and the sync time-out; typed or loaded ones are
    // decoded and shown with their file side effects, but leave reception as it is.
    enum class Intake { Live, Manual };

    // Empty, not upper-case hexadecimal or of odd length: warned about, false.
    static bool isPacketHex(const QString &hex, const QString &source, const char *receiver,
                            const char *entry);
    void appendToPacketsFile(const QDateTime &timestamp, const QString &source,
                             const QString &hex) const;
    // codes: the frame whose rate and mode codes are read (the soft receiver's, with each code
    // byte decided by its soft symbols); the frame itself is what the row shows.
    void takeSyncFrame(const QByteArray &frame, const QByteArray &codes, const QString &source,
                       int rssi);
    void refuseSoftCandidate();
    void takeCodedFrame(const QDateTime &timestamp, const QString &source, const QByteArray &frame,
                        int rssi);
    void decodeCodedFrame(const QDateTime &timestamp, const QString &source, int mode,
                          const QByteArray &frame, int rssi, Intake intake);
    void announceMode(int mode, unsigned rateBps);
    void resetToSync();
    void startSyncTimeout();
    void syncTimedOut();
    void processDecodedPacket(const QDateTime &timestamp, const QString &source,
                              const QString &encoding, const QByteArray &packet, int rssi,
                              Intake intake);
    void emitPacket(const Row &row);
    void finishFileDownload();
    QString satelliteString() const;

    void commandAcknowledged(quint16 commandId) override;
    void spectrumPacketRendered(const t1obc::SpectrumPacket &packet) override;
    void fileDownloadPacketRendered(const t1obc::FileDownloadPacket &packet) override;

    QString logDir;
    QString packetsFileName;
    QString filePrefix = QStringLiteral("startup");
    QString downloadDir;
    SatelliteChanger::Satellites satellite = SatelliteChanger::Satellites::UNSET;
    QHash<QString, QString> lastAuthBySource;
    quint16 maxCommandId = 0;
    QTimer *syncTimeoutTimer;
    unsigned dataRateBps;
    int decodingMode;
    QTimer *m_startupResetTimer;
    bool m_followsSignalTime = false;
    qint64 m_signalTimeMs = 0;
    qint64 m_syncDeadlineMs = -1; // on the signal's time; -1: no time-out running
    qint64 m_refusedSoftCandidates = 0;
    std::unique_ptr<FileDownload> fileDownload; // the file being downloaded; null before the first
};
