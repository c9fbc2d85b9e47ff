// The history writer's work without its thread: batches into a fresh database, the free-space
// rule, and the field table it writes by.

#include "historydatabase.h"
#include "historyreader.h"
#include "historywriterworker.h"
#include "messagecapture.h"
#include "recordtypes.h"
#include "telemetryfields.h"

#include <QSet>
#include <QtTest>

#include <limits>

namespace {

// A 128-byte solar packet of type 1 whose front panel, starting at byte 22, reports 5000 mV as
// little-endian 0x1388; packets differ only in their last byte.
QByteArray solarPacket(int signature)
{
    QByteArray bytes(128, '\0');
    bytes[0] = 1;
    bytes[22 + 10] = char(0x88); // front input voltage 5000 mV
    bytes[22 + 11] = char(0x13);
    bytes[127] = char(signature);
    return bytes;
}

void takeSolarPacket(HistoryWriterWorker &worker, int signature)
{
    const QByteArray bytes = solarPacket(signature);
    // The timestamp's last digit comes from the signature, so packets 1 to 4 are a second apart.
    worker.takePacket(QStringLiteral("2024-05-01T12:00:0%1Z").arg(signature % 10),
                      QStringLiteral("CLI"), QStringLiteral("Telemetry 1/4"),
                      QStringLiteral("RA128"), QString(), QStringLiteral("TARN-1"),
                      QString::fromLatin1(bytes.toHex().toUpper()), QString(),
                      QVariant::fromValue(t1obc::SolarPanelTelemetryPacket::fromBytes(bytes)), 0);
}

// Returns -1 when the database cannot be opened; otherwise each stored solar packet contributes
// one front input voltage point of 5000, so the count equals the packets written.
qint64 packetsIn(const QString &path)
{
    HistoryDatabase database(path);
    if (database.open(false) != HistoryDatabase::State::Open)
        return -1;
    QString error;
    qint64 count = 0;
    HistoryReader(database).forEachPoint(
        QStringLiteral("solar.front.inputVoltage"), {},
        [&](qint64, double value) { count += value == 5000; }, &error);
    return count;
}

} // namespace

class HistoryWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void aFullBatchIsWrittenAtOnceAndTheRestOnFlush()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("telemetry.sqlite");
        // With a batch size of 3 and a free-space limit of 0, the first two packets stay in memory
        // and the third writes all three.
        HistoryWriterWorker worker({path, folder.path(), 3, 60000, 0});
        worker.start();
        takeSolarPacket(worker, 1);
        takeSolarPacket(worker, 2);
        QCOMPARE(packetsIn(path), 0);
        takeSolarPacket(worker, 3);
        QCOMPARE(packetsIn(path), 3);
        takeSolarPacket(worker, 4);
        // flush writes the partial batch holding the fourth packet.
        worker.flush();
        QCOMPARE(packetsIn(path), 4);
    }

    void syncFramesAreNotKept()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("telemetry.sqlite");
        HistoryWriterWorker worker({path, folder.path(), 1, 60000, 0});
        worker.start();
        // A sync frame with no decoded record; after flush the database holds no field values at
        // all.
        worker.takePacket(QStringLiteral("2024-05-01T12:00:00Z"), QStringLiteral("CLI"),
                          QStringLiteral("TX Sync"), QStringLiteral("-"), QString(),
                          QStringLiteral("TARN-1"), QStringLiteral("97FD"), QString(), QVariant(),
                          0);
        worker.flush();
        HistoryDatabase database(path);
        QCOMPARE(database.open(false), HistoryDatabase::State::Open);
        QString error;
        QVERIFY(HistoryReader(database).fieldCounts(QString(), &error).isEmpty());
    }

    // Below the free-space limit batches are dropped with one warning, and reception goes on.
    void aNearlyFullDiskStopsWritingWithOneWarning()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("telemetry.sqlite");
        // No disk has that many bytes free, so every batch is dropped; with a batch size of 1 both
        // packets are dropped, yet the warning comes only once.
        HistoryWriterWorker worker(
            {path, folder.path(), 1, 60000, std::numeric_limits<qint64>::max()});
        worker.start();
        MessageCapture messages;
        takeSolarPacket(worker, 1);
        takeSolarPacket(worker, 2);
        QCOMPARE(packetsIn(path), 0);
        QCOMPARE(messages.warnings().filter(QStringLiteral("Telemetry history stopped")).size(), 1);
    }

    void everyFieldHasOneKeyAndItsNormalRangeIsOrdered()
    {
        QSet<QString> keys;
        // Each key must be unique and map back to its own index through telemetryFieldIndex.
        for (int i = 0; i < t1obc::telemetryFieldCount(); ++i) {
            const t1obc::TelemetryField &field = t1obc::telemetryField(i);
            const QString key = QString::fromLatin1(field.key);
            QVERIFY2(!keys.contains(key), field.key);
            keys << key;
            QCOMPARE(t1obc::telemetryFieldIndex(key), i);
            // Written as a negated comparison, so a range with a NaN bound also passes.
            QVERIFY2(!(field.minimum > field.maximum), field.key);
        }
        // An unknown key gives -1.
        QCOMPARE(t1obc::telemetryFieldIndex(QStringLiteral("solar.nose.voltage")), -1);
    }
};

QTEST_GUILESS_MAIN(HistoryWriterTest)
#include "tst_historywriter.moc"
