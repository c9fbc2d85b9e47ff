/*
 * Tests UploadQueue, a list of packet and satellite entries written to disk as one
 * "satellite|packet" line each. The tests check saving, loading, appending single entries to a
 * file, removing or requeueing by index, and building the JSON bulk body. The helpers build
 * entries, read and write raw files, turn a queue into its on-disk lines through queueFileLine,
 * and read inode numbers. Warnings are checked through a MessageCapture created before the call
 * under test, and each file test works inside its own QTemporaryDir.
 */
#include "messagecapture.h"
#include "uploadqueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

UploadQueue::Entry entry(const char *satellite, const char *packet)
{
    // Entry is brace-initialised packet first and satellite second, the reverse of this helper's
    // arguments.
    return {QByteArray(packet), QByteArray(satellite)};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A marker instead of an empty array makes a comparison failure show that the file could not
    // be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArrayList lines(const UploadQueue &queue)
{
    QByteArrayList result;
    // Comparing queues through their file lines checks both the content and the order of the
    // entries.
    for (int i = 0; i < queue.size(); ++i)
        result << queueFileLine(queue.at(i));
    return result;
}

ino_t inodeOf(const QString &path)
{
    struct stat status
    {
    };
    // Yields 0 when stat fails, so callers check for 0 before comparing inodes.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

class UploadQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void savedFileHoldsOneKeyBarPacketLineAnEntry()
    {
        QTemporaryDir dir;
        UploadQueue queue;
        queue.append(entry("tarnp", "0A1B"));
        queue.append(entry("tarn1", "FFFF00"));
        queue.append(entry("hux1", "12"));
        const QString path = dir.filePath("q_upload_queue.txt");
        QVERIFY(queue.saveToFile(path));
        QCOMPARE(readAll(path), QByteArray("tarnp|0A1B\ntarn1|FFFF00\nhux1|12\n"));

        UploadQueue reread;
        // Starting at -1 proves that loadFromFile wrote the count rather than leaving it
        // unchanged.
        int malformed = -1;
        QVERIFY(reread.loadFromFile(path, &malformed));
        QCOMPARE(malformed, 0);
        QCOMPARE(lines(reread), lines(queue));
    }

    void loadingAppendsToWhatIsQueued()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("q_upload_queue.txt");
        QVERIFY(writeFile(path, "hux1|AB\n"));
        UploadQueue queue;
        queue.append(entry("tarn1", "01"));
        // The loaded entries go after the entry that was already queued.
        QVERIFY(queue.loadFromFile(path));
        QCOMPARE(lines(queue), (QByteArrayList{"tarn1|01\n", "hux1|AB\n"}));
    }

    void malformedLinesAreSkippedAndTheRestRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArrayList>("read");
        QTest::addColumn<QList<int>>("badLines");
        // Bad line numbers count from 1, and each one is expected to produce one warning.
        QTest::newRow("no bar") << QByteArray("tarn1|AA\ntarn1AA\nhux1|BB\n")
                                << QByteArrayList{"tarn1|AA\n", "hux1|BB\n"} << QList<int>{2};
        QTest::newRow("three parts") << QByteArray("tarn1|AA|BB\ntarnp|CC\n")
                                     << QByteArrayList{"tarnp|CC\n"} << QList<int>{1};
        // "tarn2" and "startup" are refused as satellites, while "tarnp" is accepted.
        QTest::newRow("unknown satellite") << QByteArray("tarn2|AA\nstartup|BB\ntarnp|CC\n")
                                           << QByteArrayList{"tarnp|CC\n"} << QList<int>{1, 2};
        // Lower case, a non-hex digit, a space and an odd digit count ("ABC") are all refused.
        // Only "ABCD" is read.
        QTest::newRow("not upper-case hexadecimal")
            << QByteArray("tarn1|aa\ntarn1|AG\ntarn1|A B\ntarn1|ABC\ntarn1|ABCD\n")
            << QByteArrayList{"tarn1|ABCD\n"} << QList<int>{1, 2, 3, 4};
        QTest::newRow("blank line and a half-written last line")
            << QByteArray("tarn1|AA\n\nhux1|BB\ntar") << QByteArrayList{"tarn1|AA\n", "hux1|BB\n"}
            << QList<int>{2, 4};
        // Empty fields between bars and a trailing CR are tolerated, so both lines load and none
        // is reported.
        QTest::newRow("doubled bars and line ends of another system")
            << QByteArray("tarn1||AA\r\n|hux1|BB|\r\n") << QByteArrayList{"tarn1|AA\n", "hux1|BB\n"}
            << QList<int>{};
        // The explicit length of 15 keeps the embedded NUL. Without it QByteArray would stop at
        // the NUL and drop the second line.
        QTest::newRow("binary garbage") << QByteArray("\x01\xff|\x00\x80\ntarn1|0F\n", 15)
                                        << QByteArrayList{"tarn1|0F\n"} << QList<int>{1};
    }

    void malformedLinesAreSkippedAndTheRestRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArrayList, read);
        QFETCH(QList<int>, badLines);
        QTemporaryDir dir;
        const QString path = dir.filePath("old_upload_queue.txt");
        QVERIFY(writeFile(path, file));
        UploadQueue queue;
        int malformed = -1;
        MessageCapture capture;
        // A file with bad lines still loads successfully. Only a file that cannot be read makes
        // the load fail.
        QVERIFY(queue.loadFromFile(path, &malformed));
        QCOMPARE(lines(queue), read);
        QCOMPARE(malformed, badLines.size());
        QStringList expected;
        for (int line : badLines)
            expected << QStringLiteral("Skipped malformed line %1 of %2").arg(line).arg(path);
        QCOMPARE(capture.warnings(), expected);
    }

    void aFileThatCannotBeReadFails()
    {
        QTemporaryDir dir;
        UploadQueue queue;
        MessageCapture capture;
        // An unreadable file leaves the queue empty and produces exactly one warning.
        QVERIFY(!queue.loadFromFile(dir.filePath("missing_upload_queue.txt")));
        QCOMPARE(queue.size(), 0);
        QCOMPARE(capture.warnings().size(), 1);
    }

    void savingReplacesTheFileAndNeverWritesIntoIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("q_upload_queue.txt");
        QVERIFY(writeFile(path, "tarn1|AA\n"));
        const ino_t before = inodeOf(path);
        // A failed stat would give 0, which would make the inequality check below meaningless.
        QVERIFY(before != 0);
        UploadQueue queue;
        queue.append(entry("hux1", "BB"));
        QVERIFY(queue.saveToFile(path));
        QCOMPARE(readAll(path), QByteArray("hux1|BB\n"));
        // A new file took the old one's name: a reader never sees the old one cut short.
        QVERIFY(inodeOf(path) != before);
    }

    void aQueueThatCannotBeSavedWarnsAndStaysInMemory()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath("plain-file");
        // Using a plain file as the parent folder makes opening the target fail.
        QVERIFY(writeFile(notAFolder, "x"));
        UploadQueue queue;
        queue.append(entry("hux1", "BB"));
        MessageCapture capture;
        QVERIFY(!queue.saveToFile(notAFolder + "/q_upload_queue.txt"));
        QCOMPARE(capture.warnings(),
                 QStringList{"UploadWorker could not open the file for writing"});
        // A failed save must not drop anything from memory.
        QCOMPARE(lines(queue), QByteArrayList{"hux1|BB\n"});
    }

    void appendingAddsOneLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("rejected_packets.txt");
        UploadQueue queue;
        queue.append(entry("tarn1", "AA"));
        queue.append(entry("tarnp", "BB"));
        // Each call appends the entry at the given index after the existing content, so writing
        // index 1 first puts "tarnp" on the first line. The entries stay queued, and the file is
        // created on the first call.
        QVERIFY(queue.appendToFile(path, 1));
        QVERIFY(queue.appendToFile(path, 0));
        QCOMPARE(readAll(path), QByteArray("tarnp|BB\ntarn1|AA\n"));
        QCOMPARE(queue.size(), 2);
    }

    void removeAndRequeueTakeTheEntryAtTheIndex()
    {
        UploadQueue queue;
        for (const char *packet : {"01", "02", "03", "04"})
            queue.append(entry("tarn1", packet));
        // requeue(1) moves "02" to the back, giving 01,03,04,02. Then remove(0) gives 03,04,02,
        // and remove(2) drops "02".
        queue.requeue(1);
        QCOMPARE(lines(queue),
                 (QByteArrayList{"tarn1|01\n", "tarn1|03\n", "tarn1|04\n", "tarn1|02\n"}));
        queue.remove(0);
        queue.remove(2);
        QCOMPARE(lines(queue), (QByteArrayList{"tarn1|03\n", "tarn1|04\n"}));
    }

    void invalidIndicesChangeNothingAndWarn_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("warning");
        // Index 2 equals the size of the two-entry queue, so it is the first index past the end.
        // Each operation is tried with -1, 2 and 7, giving nine rows.
        for (int index : {-1, 2, 7}) {
            const QByteArray suffix = " " + QByteArray::number(index);
            QTest::newRow("remove" + suffix)
                << "remove" << index
                << QStringLiteral("Tried to remove packet with invalid index: %1").arg(index);
            QTest::newRow("requeue" + suffix)
                << "requeue" << index
                << QStringLiteral("Tried to requeue packet with invalid index: %1").arg(index);
            QTest::newRow("append to file" + suffix)
                << "append" << index
                << QStringLiteral("Tried to write packet to file with invalid index: %1")
                       .arg(index);
        }
    }

    void invalidIndicesChangeNothingAndWarn()
    {
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = dir.filePath("rejected_packets.txt");
        UploadQueue queue;
        queue.append(entry("tarn1", "01"));
        queue.append(entry("hux1", "02"));
        MessageCapture capture;
        if (operation == "remove")
            queue.remove(index);
        else if (operation == "requeue")
            queue.requeue(index);
        else
            QVERIFY(!queue.appendToFile(path, index));
        QCOMPARE(capture.warnings(), QStringList{warning});
        QCOMPARE(lines(queue), (QByteArrayList{"tarn1|01\n", "hux1|02\n"}));
        // A rejected append must not even create the file.
        QVERIFY(!QFile::exists(path));
    }

    void bulkBodyIsCompactJsonOfTheFirstEntries_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("json");
        const QByteArray first = "{\"packet\":\"0A\",\"satellite\":\"tarn1\"}";
        const QByteArray second = "{\"packet\":\"0B\",\"satellite\":\"tarnp\"}";
        const QByteArray third = "{\"packet\":\"0C\",\"satellite\":\"hux1\"}";
        // A limit of 0 means no limit, and a limit above the length also yields every entry. The
        // JSON is compact, with no spaces.
        QTest::newRow("all, limit 0")
            << 0 << "{\"packets\":[" + first + ',' + second + ',' + third + "]}";
        QTest::newRow("first two") << 2 << "{\"packets\":[" + first + ',' + second + "]}";
        QTest::newRow("limit above the length")
            << 20 << "{\"packets\":[" + first + ',' + second + ',' + third + "]}";
    }

    void bulkBodyIsCompactJsonOfTheFirstEntries()
    {
        QFETCH(int, limit);
        QFETCH(QByteArray, json);
        UploadQueue queue;
        queue.append(entry("tarn1", "0A"));
        queue.append(entry("tarnp", "0B"));
        queue.append(entry("hux1", "0C"));
        QCOMPARE(queue.toJson(limit), json);
    }

    void bulkBodyOfAnEmptyQueueHasNoPackets()
    {
        // An empty queue still yields a "packets" key, holding an empty array.
        QCOMPARE(UploadQueue().toJson(20), QByteArray("{\"packets\":[]}"));
    }
};

// A QObject test class defined in a .cpp file needs its moc output included, and the GUI-less main
// avoids a QGuiApplication.
QTEST_GUILESS_MAIN(UploadQueueTest)
#include "tst_uploadqueue.moc"
