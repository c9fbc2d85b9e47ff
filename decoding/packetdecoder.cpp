/*
 * Takes every receiver's frames as upper-case hexadecimal text and checks them. It logs each frame
 * to the packets file and sorts it by length. Sync-length frames set decodingMode and dataRateBps
 * through announceMode, tell the receivers the next rate and packet length, and start the sync
 * time-out. Other frames are FEC-decoded under the mode in force, checked for exact size per type,
 * and turned into a record and readable text. They are then emitted as rows, skipping repeats per
 * source. The time-out, driven by the wall-clock timer or by followSignalTime's signal time,
 * finishes any open download and sends the receivers back to sync frames. Typed packets use
 * Intake::Manual and leave the timers and receivers alone.
 */
#include "packetdecoder.h"

#include "downlinkrecord.h"
#include "downloadpath.h"
#include "fecframe.h"
#include "filedownload.h"
#include "syncframe.h"
#include "syncframeprefix.h"
#include "transmissionmode.h"

#include "downlinkpackets.h"

#include <QDebug>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// After this delay, the constructor's single-shot timer calls resetToSync; followSignalTime
// cancels it and resets at once.
constexpr int startupResetDelayMs = 1000;
// A sync frame whose prefix has more bit errors than this is refused, and the receivers are sent
// back to sync frames.
constexpr int maxSyncBitErrors = 200;
// The last bytes of a decoded packet fill the signature column and serve as the repeat key in
// emitPacket.
constexpr int signatureLength = 10;
// The data bytes every file download packet carries.
constexpr int fragmentDataBytes = 217;
// The window the satellite listens in after an RX sync frame.
constexpr unsigned long sendCommandsStartDelayMs = 500;
// Passed on with sendCommands as the gap between commands and the time after which sending stops.
constexpr uint sendCommandsIntervalMs = 650;
constexpr unsigned long sendCommandsStopAfterMs = 9500;

// Upper-case hex with no separators, for example bytes 0x0A 0xFF give "0AFF".
QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Lower-case a–f is refused. An empty string returns true, which is why isPacketHex checks
// emptiness first.
bool isUpperHex(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

// Refused soft-decision candidates are counted; a debug line tells the count this often.
constexpr qint64 refusedCandidatesPerLogLine = 1000;

// The sync frame with each code byte (after the prefix) set to 0x00 or 0xFF by the sum of its
// eight soft symbols: the eight bits of a code byte carry one bit.
QByteArray softSyncCodes(const QByteArray &frame, const SoftSymbols &soft)
{
    // The prefix bytes stay as the hard frame has them; only the code bytes after the prefix are
    // replaced.
    QByteArray codes = frame;
    for (int byte = SYNC_FRAME_PREFIX_BYTES; byte < frame.size(); ++byte) {
        int sum = 0; // of 2 x (symbol - 127.5)
        for (int bit = 0; bit < 8; ++bit)
            sum += 2 * static_cast<unsigned char>(soft.symbols.at(8 * byte + bit)) - 255;
        codes[byte] = sum > 0 ? '\xFF' : '\0';
    }
    return codes;
}

} // namespace

// One row for the packet table, before the repeat check.
struct PacketDecoder::Row
{
    QDateTime timestamp;
    QString source;
    QString type;
    QString encoding;
    // Empty for sync rows; emitPacket compares it per source.
    QByteArray signature;
    QByteArray decoded;
    QString readable;
    QVariant record;
    int rssi;
};

// Starts in invalidSync, so takeCodedFrame refuses coded frames until a valid TX sync frame has
// announced a mode.
PacketDecoder::PacketDecoder(QString logFolder, QString packetsFile, QString downloadFolder,
                             QObject *parent)
    : QObject(parent), logDir(std::move(logFolder)), packetsFileName(std::move(packetsFile)),
      downloadDir(std::move(downloadFolder)), syncTimeoutTimer(new QTimer(this)),
      dataRateBps(TransmissionMode::syncFrameRateBps), decodingMode(TransmissionMode::invalidSync),
      m_startupResetTimer(new QTimer(this))
{
    syncTimeoutTimer->setSingleShot(true);
    // The timer is driven only through these two signals, so followSignalTime can swap the
    // wall-clock timer for a signal-time deadline without touching any emitter.
    connect(this, &PacketDecoder::startSyncTimeoutTimer, syncTimeoutTimer,
            qOverload<int>(&QTimer::start));
    connect(this, &PacketDecoder::stopSyncTimeoutTimer, syncTimeoutTimer, &QTimer::stop);
    connect(syncTimeoutTimer, &QTimer::timeout, this, &PacketDecoder::syncTimedOut);

    // A child timer moves to the decoder's thread with it, so the receivers are set to sync
    // frames from there once every receiver exists.
    m_startupResetTimer->setSingleShot(true);
    connect(m_startupResetTimer, &QTimer::timeout, this, &PacketDecoder::resetToSync);
    m_startupResetTimer->start(startupResetDelayMs);
}

PacketDecoder::~PacketDecoder()
{
    finishFileDownload();
}

void PacketDecoder::followSignalTime()
{
    // Repeated calls do nothing, so the connections are swapped only once.
    if (m_followsSignalTime)
        return;
    m_followsSignalTime = true;
    disconnect(this, &PacketDecoder::startSyncTimeoutTimer, syncTimeoutTimer, nullptr);
    disconnect(this, &PacketDecoder::stopSyncTimeoutTimer, syncTimeoutTimer, nullptr);
    syncTimeoutTimer->stop();
    // The deadline is on signal time: a time-out of 1200 ms started at signal time 4000 ms expires
    // at 5200 ms.
    connect(this, &PacketDecoder::startSyncTimeoutTimer, this,
            [this](int msec) { m_syncDeadlineMs = m_signalTimeMs + msec; });
    connect(this, &PacketDecoder::stopSyncTimeoutTimer, this, [this] { m_syncDeadlineMs = -1; });
    // A startup reset still pending is done now instead of after the wall-clock delay.
    if (m_startupResetTimer->isActive()) {
        m_startupResetTimer->stop();
        resetToSync();
    }
}

void PacketDecoder::signalTimeReached(qint64 elapsedMs)
{
    if (!m_followsSignalTime)
        return;
    m_signalTimeMs = elapsedMs;
    // With a deadline of 5200, a call at 5100 does nothing and a call at 5300 times out. The
    // deadline is cleared first so the time-out fires only once.
    if (m_syncDeadlineMs >= 0 && m_signalTimeMs >= m_syncDeadlineMs) {
        m_syncDeadlineMs = -1;
        syncTimedOut();
    }
}

void PacketDecoder::decodablePacketReceived(const QDateTime &timestamp, const QString &source,
                                            const QString &packetUpperHexString)
{
    // Receivers without signal strength report an RSSI of 0.
    decodablePacketReceivedWithRssi(timestamp, source, packetUpperHexString, 0);
}

void PacketDecoder::decodablePacketReceivedWithRssi(const QDateTime &timestamp,
                                                    const QString &source,
                                                    const QString &packetUpperHexString, int rssi)
{
    if (!isPacketHex(packetUpperHexString, source, "PacketDecoder", "decodablePacketReceived"))
        return;
    // Hard frames are logged before any further check, so frames that later fail decoding are
    // still in the packets file.
    appendToPacketsFile(timestamp, source, packetUpperHexString);
    const QByteArray frame = QByteArray::fromHex(packetUpperHexString.toLatin1());
    // Length alone picks the path; for a hard sync frame, the codes are read from the frame
    // itself.
    if (frame.size() == TransmissionMode::syncFrameLength)
        takeSyncFrame(frame, frame, source, rssi);
    else
        takeCodedFrame(timestamp, source, frame, rssi);
}

void PacketDecoder::softFrameReceived(const QDateTime &timestamp, const QString &source,
                                      const QString &packetUpperHexString, const SoftSymbols &soft)
{
    if (!isPacketHex(packetUpperHexString, source, "PacketDecoder", "softFrameReceived"))
        return;
    const QByteArray frame = QByteArray::fromHex(packetUpperHexString.toLatin1());
    if (soft.symbols.size() != 8 * frame.size()) {
        qWarning().noquote() << QLatin1String("Soft frame from ") + source +
                                    QLatin1String(" without one soft symbol per bit refused");
        return;
    }
    if (frame.size() == TransmissionMode::syncFrameLength) {
        appendToPacketsFile(timestamp, source, packetUpperHexString);
        takeSyncFrame(frame, softSyncCodes(frame, soft), source, 0);
        return;
    }
    // A candidate is decoded only when a mode from 1 to 7 is in force and its length matches that
    // mode's coded length; otherwise it is counted as refused without decoding.
    const int mode = decodingMode;
    const bool coded =
        mode >= 1 && mode <= 7 && frame.size() == TransmissionMode::codedLength(mode);
    const std::optional<QByteArray> packet =
        coded ? decodeSoftFecFrame(mode, soft) : std::optional<QByteArray>();
    if (!packet) {
        refuseSoftCandidate();
        return;
    }
    // Unlike the hard path, a soft candidate is logged only after the code has confirmed it.
    appendToPacketsFile(timestamp, source, packetUpperHexString);
    processDecodedPacket(timestamp, source, TransmissionMode::encodingName(mode), *packet, 0,
                         Intake::Live);
}

void PacketDecoder::refuseSoftCandidate()
{
    ++m_refusedSoftCandidates;
    // A debug line appears at 1000, 2000 and so on, while the signal carries the running total
    // every time.
    if (m_refusedSoftCandidates % refusedCandidatesPerLogLine == 0)
        qDebug("Soft-decision receiver: %lld candidates refused by the forward error correction",
               static_cast<long long>(m_refusedSoftCandidates));
    emit softCandidatesRefused(m_refusedSoftCandidates);
}

void PacketDecoder::manualPacketInput(const QString &source, const QString &packetUpperHexString)
{
    // Called from another thread, it re-posts itself as a queued call with source and text
    // captured by value, and runs again in the decoder's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this,
            [this, source, packetUpperHexString] {
                manualPacketInput(source, packetUpperHexString);
            },
            Qt::QueuedConnection);
        return;
    }
    replayTypedPacket(now(), source, packetUpperHexString);
}

void PacketDecoder::replayTypedPacket(const QDateTime &timestamp, const QString &source,
                                      const QString &packetUpperHexString)
{
    const int length = packetUpperHexString.size();
    // The mode comes from the byte count: 666 characters give 333 bytes. An odd length gives -1,
    // and isPacketHex then refuses it in the pre-decoded branch.
    const int mode = length % 2 == 0 ? TransmissionMode::modeForCodedLength(length / 2) : -1;
    if (mode > 0) {
        if (!isPacketHex(packetUpperHexString, source, "PacketDecoder", "decodablePacketReceived"))
            return;
        appendToPacketsFile(timestamp, source, packetUpperHexString);
        // The mode comes from the length, not from decodingMode, and Manual intake leaves the
        // timers and receivers untouched.
        decodeCodedFrame(timestamp, source, mode,
                         QByteArray::fromHex(packetUpperHexString.toLatin1()), 0, Intake::Manual);
        return;
    }
    if (!isPacketHex(packetUpperHexString, source, "manualPacketInput", "manualPacketInput"))
        return;
    // Pre-decoded text skips the packets file and FEC and goes straight to type and size checks.
    processDecodedPacket(timestamp, source, QStringLiteral("PRE-DECODED"),
                         QByteArray::fromHex(packetUpperHexString.toLatin1()), 0, Intake::Manual);
}

void PacketDecoder::changePrefix(const QString &prefix)
{
    // The prefix is read each time a line is appended and for each download path, so a change
    // takes effect with the next packet.
    filePrefix = prefix;
}

void PacketDecoder::changeSatellite(SatelliteChanger::Satellites newSatellite)
{
    satellite = newSatellite;
}

bool PacketDecoder::isPacketHex(const QString &hex, const QString &source, const char *receiver,
                                const char *entry)
{
    if (hex.isEmpty()) {
        qWarning().noquote() << QLatin1String(receiver) +
                                    QLatin1String(" received packetUpperHexString with a length "
                                                  "of 0 from ") +
                                    source;
        return false;
    }
    if (!isUpperHex(hex)) {
        qWarning().noquote() << QLatin1String("Received a non upperHexString as "
                                              "packetUpperHexString in ") +
                                    QLatin1String(entry) + QLatin1String(": ") + hex;
        return false;
    }
    // Half a byte cannot be placed: every later byte would be read shifted by four bits.
    if (hex.size() % 2 != 0) {
        qWarning().noquote() << QLatin1String("Received an odd-length packetUpperHexString in ") +
                                    QLatin1String(entry) + QLatin1String(": ") + hex;
        return false;
    }
    return true;
}

void PacketDecoder::appendToPacketsFile(const QDateTime &timestamp, const QString &source,
                                        const QString &hex) const
{
    // The file is opened for each line and closed when the QFile goes out of scope, so every line
    // is written out at once.
    QFile file(logDir + filePrefix + QLatin1Char('_') + packetsFileName);
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        qWarning("PacketDecoder could not open the file for writing");
        return;
    }
    const QString line = QLatin1String("Timestamp: ") + timestamp.toString(Qt::ISODate) +
                         QLatin1String("\tSource: ") + source + QLatin1String("\tENCODED data: ") +
                         hex + QLatin1Char('\n');
    file.write(line.toUtf8());
}

void PacketDecoder::takeSyncFrame(const QByteArray &frame, const QByteArray &codes,
                                  const QString &source, int rssi)
{
    // Bit errors are counted on the received frame, while the rate and mode are read from codes.
    const int bitErrors = syncPrefixBitErrors(frame);
    if (bitErrors > maxSyncBitErrors) {
        qWarning() << "too many bit errors in sync packet:" << bitErrors;
        qWarning().noquote() << hexText(frame);
        resetToSync();
        return;
    }
    const SyncFrame sync = parseSyncFrame(codes);
    // An RX sync frame schedules the uplink commands and resets the receivers without changing
    // decodingMode. An invalid sync frame changes nothing, yet both still get a row.
    if (sync.mode == TransmissionMode::receive) {
        emit sendCommands(sendCommandsStartDelayMs, sendCommandsIntervalMs,
                          sendCommandsStopAfterMs);
        resetToSync();
    } else if (sync.mode != TransmissionMode::invalidSync) {
        announceMode(sync.mode, sync.dataRateBps);
    }
    const QString text = QLatin1String("=== Sync packet ===\n\n") +
                         QString::number(sync.dataRateBps) + QLatin1String(" bps, mode: ") +
                         TransmissionMode::encodingName(sync.mode);
    qInfo().noquote() << text;
    const bool receive = sync.mode == TransmissionMode::receive;
    // Sync rows carry no signature or record; emitPacket never treats them as repeats.
    emitPacket({now(), source, receive ? QStringLiteral("RX Sync") : QStringLiteral("TX Sync"),
                QStringLiteral("-"), QByteArray(), frame, text, QVariant(), rssi});
}

void PacketDecoder::takeCodedFrame(const QDateTime &timestamp, const QString &source,
                                   const QByteArray &frame, int rssi)
{
    if (decodingMode == TransmissionMode::receive) {
        qWarning("Received a packet even though the satellite should be receiving");
        return;
    }
    // decodingMode stays invalidSync from construction until the first announced TX mode.
    if (decodingMode == TransmissionMode::invalidSync) {
        qWarning("The previous processed sync-length packet was invalid");
        return;
    }
    decodeCodedFrame(timestamp, source, decodingMode, frame, rssi, Intake::Live);
}

void PacketDecoder::decodeCodedFrame(const QDateTime &timestamp, const QString &source, int mode,
                                     const QByteArray &frame, int rssi, Intake intake)
{
    const QString name = TransmissionMode::encodingName(mode);
    // The length is checked before decoding, because each mode's FEC expects exactly its coded
    // length.
    if (frame.size() != TransmissionMode::codedLength(mode)) {
        qWarning().noquote() << QLatin1String("Wrong packet length for ") + name + QLatin1Char(':')
                             << frame.size();
        return;
    }
    const std::optional<QByteArray> packet = decodeFecFrame(mode, frame);
    if (!packet) {
        qWarning().noquote() << QLatin1String("Failed ") + name + QLatin1String(" decoding");
        return;
    }
    processDecodedPacket(timestamp, source, name, *packet, rssi, intake);
}

void PacketDecoder::announceMode(int mode, unsigned rateBps)
{
    // The members are set before startSyncTimeout, which computes the time-out from the new mode
    // and rate.
    emit newDataRate(rateBps);
    dataRateBps = rateBps;
    decodingMode = mode;
    emit newPacketLength(static_cast<uint>(TransmissionMode::codedLength(mode)));
    startSyncTimeout();
}

void PacketDecoder::resetToSync()
{
    // Only the receivers and the time-out change; decodingMode and dataRateBps keep their last
    // values.
    emit stopSyncTimeoutTimer();
    emit newDataRate(TransmissionMode::syncFrameRateBps);
    emit newPacketLength(TransmissionMode::syncFrameLength);
}

void PacketDecoder::startSyncTimeout()
{
    emit startSyncTimeoutTimer(TransmissionMode::syncTimeoutMs(decodingMode, dataRateBps));
}

void PacketDecoder::syncTimedOut()
{
    qInfo("No packet received in time, waiting for sync packet");
    // An open download is finished with the fragments received so far.
    finishFileDownload();
    emit timeOutSpectrumReception();
    resetToSync();
}

void PacketDecoder::processDecodedPacket(const QDateTime &timestamp, const QString &source,
                                         const QString &encoding, const QByteArray &packet,
                                         int rssi, Intake intake)
{
    const bool live = intake == Intake::Live;
    // For live packets, the time-out stays stopped while a packet is processed. It is restarted at
    // the end, except after a packet that is a last part, which returns early.
    if (live)
        emit stopSyncTimeoutTimer();
    // An empty packet gets type -1, which no first byte can hold.
    const int type = packet.isEmpty() ? -1 : static_cast<unsigned char>(packet.at(0));
    if (!isDownlinkPacketType(type)) {
        qInfo("Invalid packet type");
    } else if (packet.size() < downlinkPacketSize(type)) {
        qInfo("Packet was too short for its type");
    } else if (packet.size() > downlinkPacketSize(type)) {
        qInfo("Packet was too long for its type");
    } else {
        if (live && type == t1obc::DownlinkPacketType_Beacon)
            resetToSync();
        const DownlinkRecord kind = downlinkRecord(packet, satellite);
        if (kind.accepted) {
            const QString text =
                kind.hasRecord() ? readableText(kind.record, satellite, *this) : QString();
            emitPacket({timestamp, source, kind.label, encoding, packet.right(signatureLength),
                        packet, text, kind.record, rssi});
            if (kind.isLastPart) {
                if (live)
                    resetToSync();
                return;
            }
        }
    }
    if (live)
        startSyncTimeout();
}

void PacketDecoder::emitPacket(const Row &row)
{
    const QString authQString = hexText(row.signature);
    const bool isSync = row.type.contains(QLatin1String("Sync"));
    // A row is skipped only when its source's previous row had the same signature. Since sync rows
    // store an empty signature, the first packet after a sync is always shown.
    if (isSync || lastAuthBySource.value(row.source) != authQString) {
        const QString decodedQString = hexText(row.decoded);
        emit newPacket(row.timestamp.toString(Qt::ISODate), row.source, row.type, row.encoding,
                       authQString, satelliteString(), decodedQString, row.readable, row.record,
                       row.rssi);
        // Typed-in packets are not receptions of this station: they are not uploaded.
        if (!isSync && satellite != SatelliteChanger::Satellites::UNSET &&
            row.source != QLatin1String("MANUAL"))
            emit newPacketMinimal(decodedQString, satellite);
    }
    // Every row, shown or skipped, sync or not, updates its source's last signature.
    lastAuthBySource.insert(row.source, authQString);
}

QString PacketDecoder::satelliteString() const
{
    if (satellite == SatelliteChanger::Satellites::UNSET)
        return QStringLiteral("UNSET");
    return SatelliteInfo::displayName(satellite);
}

void PacketDecoder::commandAcknowledged(quint16 commandId)
{
    // maxCommandId only grows. An acknowledgement of 5 after 7 raises no newCommandIdSignal but is
    // still reported as acknowledged.
    if (commandId >= maxCommandId) {
        maxCommandId = commandId;
        emit newCommandIdSignal(commandId);
    }
    emit newCommandAcknowledged(commandId, now().toString(Qt::ISODate));
}

void PacketDecoder::spectrumPacketRendered(const t1obc::SpectrumPacket &packet)
{
    emit newSpectrumPacket(packet);
}

// A fragment of another file entry than the open download's (name, fragment count, type, size or
// timestamp) starts its own download, as its first fragment does: the two files' bytes are never
// mixed.
void PacketDecoder::fileDownloadPacketRendered(const t1obc::FileDownloadPacket &packet)
{
    const t1obc::FileEntry entry = packet.entry();
    const QString basePath = downloadBasePath(downloadDir, filePrefix, entry.name().toLatin1());
    // An empty base path drops the fragment, and the open download stays as it is.
    if (basePath.isEmpty())
        return;
    const quint16 index = packet.index();
    const quint16 count = packet.count();
    const PartialFile::Entry identity{entry.name().toLatin1(), count,
                                      static_cast<quint8>(entry.type()), entry.size(),
                                      entry.timestamp()};
    // A new download starts at index 0, when none is open, when the open one is finished, or when
    // it collects another file. The old one is finished first.
    if (index == 0 || !fileDownload || fileDownload->isFinished() ||
        !fileDownload->collects(basePath, identity)) {
        finishFileDownload();
        fileDownload = std::make_unique<FileDownload>(basePath, identity);
        connect(fileDownload.get(), &FileDownload::newSpectrumFile, this,
                &PacketDecoder::newSpectrumFile);
    }
    // The last fragment holds the rest of the file; a size too small for the index gives a
    // whole fragment.
    const qint64 rest = qint64{entry.size()} - qint64{index} * fragmentDataBytes;
    const int length =
        rest < 0 ? fragmentDataBytes : static_cast<int>(std::min<qint64>(rest, fragmentDataBytes));
    fileDownload->addFragment(index, packet.data().left(length));
    // index + 1 is computed as int, so index 65535 cannot wrap to 0. A count of 0 never finishes
    // the download here.
    if (index + 1 == count)
        fileDownload->finish();
}

void PacketDecoder::finishFileDownload()
{
    // finish is called at most once per download, because finished downloads are skipped.
    if (fileDownload && !fileDownload->isFinished())
        fileDownload->finish();
}
