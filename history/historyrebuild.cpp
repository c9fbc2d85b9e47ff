/*
 * Replays the packets files through a private PacketDecoder and stores what it emits.
 * rebuildHistory creates a fresh database under a side name, hands it to one Rebuild, and feeds
 * that Rebuild the files in name order. Rebuild parses each line, advances the decoder's clock and
 * passes the line in. It collects the decoder's newPacket rows in a batch, which HistoryStore
 * writes each time a thousand packets have built up and again at each file's end. Only after every
 * file has been replayed and the connection closed does the side file take the old database's
 * place.
 */
#include "historyrebuild.h"

#include "historydatabase.h"
#include "historystore.h"
#include "packetdecoder.h"
#include "satellitetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Packets held before a write; each write is one transaction.
constexpr int batchPackets = 1000;
const QString packetsFileSuffix = QStringLiteral("_packets.txt");

struct PacketLine
{
    QDateTime timestamp;
    QString source;
    QString hex;
};

// "Timestamp: T\tSource: S\tENCODED data: HEX"; false for any other line.
bool parseLine(const QString &line, PacketLine *packet)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() != 3 || !parts[0].startsWith(QLatin1String("Timestamp: ")) ||
        !parts[1].startsWith(QLatin1String("Source: ")) ||
        !parts[2].startsWith(QLatin1String("ENCODED data: ")))
        return false;
    // The prefixes have fixed lengths: "Timestamp: " is 11 characters, "Source: " 8 and "ENCODED
    // data: " 14. A timestamp that Qt cannot read as ISO 8601 rejects the line.
    packet->timestamp = QDateTime::fromString(parts[0].mid(11), Qt::ISODate);
    packet->source = parts[1].mid(8);
    packet->hex = parts[2].mid(14).trimmed();
    return packet->timestamp.isValid();
}

SatelliteChanger::Satellites satelliteOfPrefix(const QString &prefix)
{
    const SatelliteDescription *description = findSatelliteByPrefix(prefix);
    return description ? description->satellite : SatelliteChanger::Satellites::UNSET;
}

class Rebuild
{
public:
    // The decoder's packets file and downloads go to the scratch folder. followSignalTime has its
    // time-outs run on the times that replay hands it.
    Rebuild(HistoryDatabase &database, const QString &scratch)
        : m_store(database), m_decoder(scratch + QStringLiteral("/"), QStringLiteral("packets.txt"),
                                       scratch + QStringLiteral("/"))
    {
        m_decoder.followSignalTime();
        QObject::connect(
            &m_decoder, &PacketDecoder::newPacket, &m_decoder,
            [this](const QString &timestamp, const QString &source, const QString &type,
                   const QString &, const QString &, const QString &satellite,
                   const QString &decoded, const QString &, const QVariant &record, int rssi) {
                // Only kept packets enter the batch; the unnamed arguments are not stored.
                HistoryPacket packet{timestamp, source, type, satellite, decoded, record, rssi};
                if (packet.isKept())
                    m_batch.append(packet);
            });
    }

    bool replay(const QString &path, const QString &prefix, const QDateTime &before)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            m_error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        m_decoder.changePrefix(prefix);
        m_decoder.changeSatellite(satelliteOfPrefix(prefix));
        QTextStream lines(&file);
        QString line;
        PacketLine packet;
        while (lines.readLineInto(&line)) {
            if (!parseLine(line, &packet) || packet.timestamp >= before)
                continue;
            // m_start is set once, by the first kept line of the first file. It lasts across files
            // because one Rebuild replays them all.
            if (!m_start.isValid())
                m_start = packet.timestamp;
            // The offset never falls. For lines at 12:00:00, then 12:00:05, then 11:59:00, the
            // decoder gets 0, 5000 and again 5000 ms.
            m_decoder.signalTimeReached(qMax(m_elapsedMs, m_start.msecsTo(packet.timestamp)));
            m_elapsedMs = qMax(m_elapsedMs, m_start.msecsTo(packet.timestamp));
            if (packet.source == QLatin1String("MANUAL"))
                m_decoder.replayTypedPacket(packet.timestamp, packet.source, packet.hex);
            else
                m_decoder.decodablePacketReceived(packet.timestamp, packet.source, packet.hex);
            // The size is checked after each line, so a batch is written once it holds 1000
            // packets or more; what is left goes out at the file's end.
            if (m_batch.size() >= batchPackets && !flush())
                return false;
        }
        return flush();
    }

    bool flush()
    {
        if (m_batch.isEmpty())
            return true;
        if (!m_store.write(m_batch, &m_error))
            return false;
        m_kept += m_batch.size();
        m_batch.clear();
        return true;
    }

    qint64 kept() const { return m_kept; }
    const QString &error() const { return m_error; }

private:
    HistoryStore m_store;
    PacketDecoder m_decoder;
    HistoryBatch m_batch;
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    qint64 m_kept = 0;
    QString m_error;
};

} // namespace

qint64 rebuildHistory(const QString &logsFolder, const QString &databasePath,
                      const QDateTime &before, QString *error)
{
    // A side file left behind by an earlier run is removed first, so that open(true) starts from
    // an empty database.
    const QString building = databasePath + QStringLiteral(".rebuilding");
    HistoryDatabase::remove(building);
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = QStringLiteral("cannot make a scratch folder: %1").arg(scratch.errorString());
        return -1;
    }
    qint64 kept = 0;
    {
        HistoryDatabase database(building);
        if (database.open(true) != HistoryDatabase::State::Open) {
            *error = database.errorText();
            return -1;
        }
        bool replayed = true;
        {
            // The inner scope destroys Rebuild, and with it HistoryStore's statements, before the
            // connection closes. The outer scope ends the connection before the file is renamed.
            Rebuild rebuild(database, scratch.path());
            const QDir folder(logsFolder.isEmpty() ? QStringLiteral(".") : logsFolder);
            const QStringList files =
                folder.entryList({QLatin1Char('*') + packetsFileSuffix}, QDir::Files, QDir::Name);
            for (const QString &name : files) {
                // The prefix is the name without its suffix: "tarn1_packets.txt" is replayed as
                // tarn1.
                replayed = rebuild.replay(folder.filePath(name),
                                          name.chopped(packetsFileSuffix.size()), before);
                if (!replayed) {
                    *error = rebuild.error();
                    break;
                }
            }
            kept = rebuild.kept();
        }
        database.close();
        // A failed replay leaves the old database untouched and removes the side file.
        if (!replayed) {
            HistoryDatabase::remove(building);
            return -1;
        }
    }
    // The old file and its log are removed before the rename; -1 comes back if either step fails.
    if (!HistoryDatabase::remove(databasePath) || !QFile::rename(building, databasePath)) {
        *error = QStringLiteral("cannot replace %1").arg(databasePath);
        return -1;
    }
    return kept;
}
