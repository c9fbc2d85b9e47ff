// Writing a SigMF recording: metadata at the start and again at the stop, the data's SHA-512,
// annotations, and the free-space checks before and during recording.

#include "sigmfmeta.h"
#include "sigmfrecorder.h"

#include <QtTest>

namespace {

// Returns an empty object when the file cannot be opened or holds no JSON object. Lookups on it
// then give empty values, so the comparisons fail instead of crashing.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A sound-card capture: ri16_le at 44100 Hz with no centre frequency. The start carries 250 ms so
// the datetime comparison also checks that milliseconds survive the round trip.
const SigmfCapture capture{QStringLiteral("ri16_le"), 44100, std::nullopt,
                           QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 250), Qt::UTC),
                           QStringLiteral("Sound card")};

} // namespace

class SigmfRecorderTest : public QObject
{
    Q_OBJECT

private slots:
    void metadataIsWrittenAtStartAndCompletedAtStop()
    {
        QTemporaryDir folder;
        SigmfRecorder recorder;
        QString error;
        // The path names a folder inside the temporary directory that does not yet exist; the file
        // count at the end finds both files in it.
        QVERIFY2(recorder.start(folder.filePath("recordings"), "pass", capture, &error),
                 qPrintable(error));
        // Readable as it stands, as after a crash: datatype, rate and time, no hash yet.
        SigmfMeta meta;
        QFile metaFile(recorder.metaPath());
        QVERIFY(metaFile.open(QIODevice::ReadOnly));
        QVERIFY2(parseSigmfMeta(metaFile.readAll(), &meta, &error), qPrintable(error));
        QCOMPARE(meta.datatype, QStringLiteral("ri16_le"));
        QCOMPARE(meta.sampleRate, 44100.0);
        QCOMPARE(meta.datetime, capture.start);
        QVERIFY(!meta.frequencyHz);
        QVERIFY(!readJson(recorder.metaPath()).value("global").toObject().contains("core:sha512"));

        const QByteArray first(1000, 'a'), second(3001, 'b');
        QVERIFY(recorder.write(first.constData(), first.size(), &error));
        // The annotation is recorded with the sample start and count given (10, 20), independent
        // of how many bytes have been written by then.
        recorder.annotate(10, 20, QStringLiteral("TX Sync at 1250 bit/s"));
        QVERIFY(recorder.write(second.constData(), second.size(), &error));
        // Counts bytes over both writes, 1000 + 3001, not samples.
        QCOMPARE(recorder.bytesWritten(), 4001);
        recorder.stop();
        QVERIFY(!recorder.isRecording());

        QFile data(recorder.dataPath());
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), first + second);
        const QJsonObject root = readJson(recorder.metaPath());
        // The hash covers the data file as a whole, so it is compared against the concatenation of
        // both writes.
        QCOMPARE(root.value("global").toObject().value("core:sha512").toString(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(first + second, QCryptographicHash::Sha512).toHex()));
        QCOMPARE(root.value("global").toObject().value("core:hw").toString(),
                 QStringLiteral("Sound card"));
        const QJsonArray annotations = root.value("annotations").toArray();
        QCOMPARE(annotations.size(), 1);
        QCOMPARE(annotations[0].toObject().value("core:sample_start").toInt(), 10);
        QCOMPARE(annotations[0].toObject().value("core:sample_count").toInt(), 20);
        QCOMPARE(annotations[0].toObject().value("core:label").toString(),
                 QStringLiteral("TX Sync at 1250 bit/s"));
        // No temporary files of the atomic writes are left behind.
        QCOMPARE(QDir(folder.filePath("recordings")).entryList(QDir::Files).size(), 2);
    }

    void refusesToStartWithoutRoom()
    {
        QTemporaryDir folder;
        SigmfRecorder recorder;
        // No volume has qint64 max bytes free, so the free-space check before recording always
        // fails here.
        recorder.setMinimumFreeBytes(std::numeric_limits<qint64>::max());
        QString error;
        QVERIFY(!recorder.start(folder.path(), "pass", capture, &error));
        QVERIFY2(error.startsWith("Recording stopped: only "), qPrintable(error));
        QVERIFY(!recorder.isRecording());
        // A refused start leaves neither a metadata nor a data file behind.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    // The disk fills while recording: writing stops once the free space falls below the limit,
    // and what was written keeps complete metadata.
    void stopsWhenTheDiskFills()
    {
        QTemporaryDir folder;
        SigmfRecorder recorder;
        const qint64 available = QStorageInfo(folder.path()).bytesAvailable();
        // Room for about 8 MiB more.
        recorder.setMinimumFreeBytes(available - 8 * 1024 * 1024);
        QString error;
        QVERIFY2(recorder.start(folder.path(), "pass", capture, &error), qPrintable(error));
        const QByteArray block(1024 * 1024, 'x');
        int written = 0;
        while (written < 64 && recorder.write(block.constData(), block.size(), &error))
            written++;
        QVERIFY2(written < 64, "recording went on past the limit");
        QVERIFY2(error.startsWith("Recording stopped: only "), qPrintable(error));
        QVERIFY(!recorder.isRecording());
        QFile data(recorder.dataPath());
        QVERIFY(data.open(QIODevice::ReadOnly));
        // After the recorder stops itself on a failed write, the metadata hash must match the data
        // as it lies on disk, including only the blocks that were written.
        QCOMPARE(readJson(recorder.metaPath())
                     .value("global")
                     .toObject()
                     .value("core:sha512")
                     .toString(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(data.readAll(), QCryptographicHash::Sha512).toHex()));
    }
};

QTEST_GUILESS_MAIN(SigmfRecorderTest)
#include "tst_sigmfrecorder.moc"
