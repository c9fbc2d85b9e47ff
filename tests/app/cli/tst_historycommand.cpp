// `tarngnd-cli history` run as a process on the telemetry history that `decode` writes: the
// fields and values it lists, its refusals, the rebuild from the packets files, and a history
// that survives the writer being killed mid-batch.

#include "clirun.h"
#include "decoderframes.h"
#include "downlinkpackets.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>

using namespace DownlinkFrames;

namespace {

// The satellite name every decode in this file is given. The queries that leave out --satellite
// still get these rows: listsAFieldsValuesOldestFirstInTheShownUnit checks four temperatures found
// that way.
const QString tarn1 = QStringLiteral("tarn1");

// A sync frame for RA128 at 1250 bit/s, then telemetry 1 packets of TARN-1 in that mode, one a
// line; packet i has its own signature and its own time.
QByteArray solarLines(int count, int firstSeed = 1)
{
    // Packet i gets seed firstSeed + i and time base + i. So solarLines(3) holds seeds 1, 2 and 3,
    // one second apart, and solarLines(3, 100) holds seeds 100 to 102, again from the base time,
    // with index starting at 0.
    QByteArray lines = hex(syncFrame(1, 3)).toLatin1() + '\n';
    for (int i = 0; i < count; ++i)
        lines += hex(raFrame(packet(1, 128, quint32(firstSeed + i), 1700000000u + quint32(i))))
                     .toLatin1() +
                 '\n';
    return lines;
}

// Rebuilds line index of solarLines(count, seed - index) and parses it into the typed packet. This
// gives expected values that do not come from the command under test. For example, solarPacket(3,
// 2) is the third packet of solarLines(n) for any n of at least 3.
t1obc::SolarPanelTelemetryPacket solarPacket(int seed, int index)
{
    return t1obc::SolarPanelTelemetryPacket::fromBytes(
        packet(1, 128, quint32(seed), 1700000000u + quint32(index)));
}

CliRun history(const QString &workDir, const QStringList &arguments)
{
    // --workdir goes first so that every query reads the history decode wrote in the same
    // temporary folder; the caller's options follow it.
    return runCli(QStringLiteral("history"),
                  QStringList{QStringLiteral("--workdir"), workDir} + arguments);
}

CliRun decode(const QString &workDir, const QByteArray &lines)
{
    // The satellite is always tarn1; lines go to runCli as the command's input.
    return runCli(QStringLiteral("decode"),
                  {QStringLiteral("--satellite"), tarn1, QStringLiteral("--workdir"), workDir},
                  lines);
}

QList<double> values(const QList<QJsonObject> &points)
{
    QList<double> list;
    for (const QJsonObject &point : points)
        list << point.value(QStringLiteral("value")).toDouble();
    return list;
}

// The packets of the history's committed batches, read beside a writer that may be at work.
qint64 committedPackets(const QString &database)
{
    // Until decode creates the file there is nothing to count; 0 keeps a polling caller waiting.
    if (!QFileInfo::exists(database))
        return 0;
    qint64 packets = 0;
    {
        // The connection and the query live in this inner block so that both are gone before
        // removeDatabase; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(database);
        // Read-only, so this reader cannot change the history it is watching.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            // COUNT(*) sees only committed rows. Before the writer has made the table, exec fails
            // and the count stays 0.
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM packet")) && query.next())
                packets = query.value(0).toLongLong();
        }
    }
    // Frees the name "reader" so the next call can add it again; the test polls this function many
    // times.
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return packets;
}

} // namespace

class HistoryCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheFieldsOfTheDecodedPacketsWithUnitAndCount()
    {
        QTemporaryDir work;
        // Three packets are decoded first, so every field should be counted three times.
        QCOMPARE(decode(work.path(), solarLines(3)).exitCode, 0);

        const CliRun run = history(
            work.path(), {QStringLiteral("--satellite"), tarn1, QStringLiteral("--list-fields")});

        QCOMPARE(run.exitCode, 0);
        // The output is one JSON object per line, each starting with its key.
        QVERIFY(run.out.startsWith("{\"key\":"));
        // The map is keyed by field name, so a field listed twice would collapse and fall short of
        // the size checked below.
        QMap<QString, QJsonObject> fields;
        for (const QJsonObject &field : jsonRows(run.out))
            fields.insert(field.value("key").toString(), field);
        // Six panels of seven values each, every one seen three times.
        QCOMPARE(fields.size(), 42);
        // qAsConst keeps the range-for from detaching the QMap.
        for (const QJsonObject &field : qAsConst(fields))
            QCOMPARE(field.value("count").toInt(), 3);
        QCOMPARE(fields.value("solar.front.inputVoltage").value("unit").toString(),
                 QStringLiteral("mV"));
        QCOMPARE(fields.value("solar.top.temperature").value("unit").toString(),
                 QStringLiteral("°C"));
        // A status field has no unit; it reads as an empty string.
        QCOMPARE(fields.value("solar.back.status.solarPanelId").value("unit").toString(),
                 QString());

        // Another satellite has none of them.
        const CliRun other =
            history(work.path(), {QStringLiteral("--satellite"), QStringLiteral("hux1"),
                                  QStringLiteral("--list-fields")});
        // A satellite with no rows is not a refusal: exit 0 and no output. An unknown satellite,
        // such as tarn9 in refusals, exits 2 instead.
        QCOMPARE(other.exitCode, 0);
        QCOMPARE(other.out, QByteArray());
    }

    void listsAFieldsValuesOldestFirstInTheShownUnit()
    {
        QTemporaryDir work;
        QCOMPARE(decode(work.path(), solarLines(4)).exitCode, 0);

        const CliRun voltage =
            history(work.path(), {QStringLiteral("--satellite"), tarn1, QStringLiteral("--field"),
                                  QStringLiteral("solar.front.inputVoltage")});
        // This query has no --satellite, yet the comparison below expects the same four TARN-1
        // rows.
        const CliRun temperature = history(
            work.path(), {QStringLiteral("--field"), QStringLiteral("solar.left.temperature")});

        QCOMPARE(voltage.exitCode, 0);
        QCOMPARE(temperature.exitCode, 0);
        const QList<QJsonObject> points = jsonRows(voltage.out);
        QCOMPARE(points.size(), 4);
        QVERIFY(voltage.out.startsWith("{\"time\":\""));
        QList<double> expectedVoltages, expectedTemperatures;
        // Same seeds (1 + i) and indexes as solarLines(4). Temperature is stored in tenths of a
        // degree, so a raw 235 must be listed as 23.5.
        for (int i = 0; i < 4; ++i) {
            expectedVoltages << solarPacket(1 + i, i).front().inputVoltage_mV();
            expectedTemperatures << solarPacket(1 + i, i).left().temperature_C10() / 10.0;
        }
        // The expected list is in packet order and packet i has time base + i, so this equality
        // also checks oldest first.
        QCOMPARE(values(points), expectedVoltages);
        QCOMPARE(values(jsonRows(temperature.out)), expectedTemperatures);
        QDateTime previous;
        for (const QJsonObject &point : points) {
            const QString text = point.value("time").toString();
            // Every time must be UTC written with a trailing Z.
            QVERIFY2(text.endsWith(QLatin1Char('Z')), qPrintable(text));
            const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
            QVERIFY(time.isValid());
            // previous starts invalid, so the first point passes; <= lets equal times through.
            QVERIFY(!previous.isValid() || previous <= time);
            previous = time;
        }
    }

    void sinceAndUntilBoundTheTimes()
    {
        QTemporaryDir work;
        // Two packets whose times are one second apart.
        QCOMPARE(decode(work.path(), solarLines(2)).exitCode, 0);
        const QList<QJsonObject> all =
            jsonRows(history(work.path(),
                             {QStringLiteral("--field"), QStringLiteral("solar.top.outputCurrent")})
                         .out);
        QCOMPARE(all.size(), 2);
        const QString first = all.first().value("time").toString();
        const QString last = all.last().value("time").toString();

        // --since is inclusive: starting at the last time leaves one row. If both rows print the
        // same time, both are kept.
        QCOMPARE(jsonRows(history(work.path(), {QStringLiteral("--field"),
                                                QStringLiteral("solar.top.outputCurrent"),
                                                QStringLiteral("--since"), last})
                              .out)
                     .size(),
                 first == last ? 2 : 1);
        // --until is inclusive in the same way, counted from the first time.
        QCOMPARE(jsonRows(history(work.path(), {QStringLiteral("--field"),
                                                QStringLiteral("solar.top.outputCurrent"),
                                                QStringLiteral("--until"), first})
                              .out)
                     .size(),
                 first == last ? 2 : 1);
        // A bound after every row gives no output and no error.
        QCOMPARE(history(work.path(),
                         {QStringLiteral("--field"), QStringLiteral("solar.top.outputCurrent"),
                          QStringLiteral("--since"), QStringLiteral("2100-01-01T00:00:00Z")})
                     .out,
                 QByteArray());
    }

    // Exit 1 is for a well-formed request that cannot be served, such as an unknown field or a
    // missing history. Exit 2 is for a malformed command line. The message only has to appear
    // somewhere in standard error.
    void refusals_data()
    {
        QTest::addColumn<bool>("withHistory");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString field = QStringLiteral("--field");
        QTest::newRow("unknown field")
            << true << QStringList{field, QStringLiteral("solar.nose.voltage")} << 1
            << "unknown field \"solar.nose.voltage\"";
        // With withHistory false, no decode runs, so telemetry.sqlite is never made.
        QTest::newRow("no database, list")
            << false << QStringList{QStringLiteral("--list-fields")} << 1 << "no telemetry history";
        QTest::newRow("no database, field")
            << false << QStringList{field, QStringLiteral("solar.top.temperature")} << 1
            << "no telemetry history";
        QTest::newRow("nothing asked") << true << QStringList{} << 2 << "give one of";
        QTest::newRow("two things asked")
            << true << QStringList{QStringLiteral("--list-fields"), QStringLiteral("--rebuild")}
            << 2 << "give one of";
        QTest::newRow("unknown satellite")
            << true
            << QStringList{QStringLiteral("--satellite"), QStringLiteral("tarn9"),
                           QStringLiteral("--list-fields")}
            << 2 << "unknown satellite";
        QTest::newRow("unreadable time")
            << true
            << QStringList{field, QStringLiteral("solar.top.temperature"),
                           QStringLiteral("--since"), QStringLiteral("yesterday")}
            << 2 << "cannot read the time";
        QTest::newRow("since without field")
            << true
            << QStringList{QStringLiteral("--list-fields"), QStringLiteral("--since"),
                           QStringLiteral("2024-01-01T00:00:00Z")}
            << 2 << "go with --field";
        // Only the option's name has to appear in the message.
        QTest::newRow("unknown option")
            << true << QStringList{QStringLiteral("--frobnicate")} << 2 << "frobnicate";
    }

    void refusals()
    {
        QFETCH(bool, withHistory);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir work;
        // One decoded packet is enough to create the history file.
        if (withHistory)
            QCOMPARE(decode(work.path(), solarLines(1)).exitCode, 0);

        const CliRun run = history(work.path(), arguments);

        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refusal writes nothing to standard output.
        QCOMPARE(run.out, QByteArray());
        // A query never makes a history where there was none.
        QCOMPARE(QFileInfo::exists(work.filePath("telemetry.sqlite")), withHistory);
    }

    // The packets files hold what was received; a rebuild from them gives what live writing gave.
    void rebuildGivesTheRowsOfLiveWriting()
    {
        QTemporaryDir work;
        // The first run writes seeds 1 to 5; the second writes seeds 100 to 102, whose times
        // repeat the first three.
        QCOMPARE(decode(work.path(), solarLines(5)).exitCode, 0);
        // A second run in the same folder appends to the packets file and the history.
        QCOMPARE(decode(work.path(), solarLines(3, 100)).exitCode, 0);
        // The queries cover listing, a field with and without --satellite, a temperature, and a
        // field without a unit.
        const QStringList queries[] = {
            {QStringLiteral("--list-fields")},
            {QStringLiteral("--satellite"), tarn1, QStringLiteral("--field"),
             QStringLiteral("solar.front.inputVoltage")},
            {QStringLiteral("--field"), QStringLiteral("solar.bottom.temperature")},
            {QStringLiteral("--field"), QStringLiteral("solar.right.status.solarPanelId")},
        };
        // The outputs are captured before the rebuild so they can be compared byte for byte
        // afterwards.
        QList<QByteArray> live;
        for (const QStringList &query : queries)
            live << history(work.path(), query).out;
        // 8 is the 5 + 3 packets of both runs, so the second run appended instead of replacing.
        QCOMPARE(jsonRows(live.at(1)).size(), 8);

        const CliRun rebuild = history(work.path(), {QStringLiteral("--rebuild")});

        QCOMPARE(rebuild.exitCode, 0);
        // The rebuild reports on standard output how many packets it read back.
        QVERIFY2(rebuild.out.contains("from 8 packets"), rebuild.out.constData());
        // Byte equality covers the rows, their order, the values, the units and the counts.
        for (int i = 0; i < live.size(); ++i)
            QCOMPARE(history(work.path(), queries[i]).out, live.at(i));
    }

    // Batches are transactions: killed at any moment, the writer leaves every packet it wrote with
    // all its values, and counts that agree with them.
    void aKilledWriterLeavesAConsistentHistory()
    {
        QTemporaryDir work;
        // A bare QProcess, not runCli, because the test must kill the writer while it runs.
        QProcess process;
        process.start(QStringLiteral(TARN_CLI),
                      {QStringLiteral("decode"), QStringLiteral("--satellite"), tarn1,
                       QStringLiteral("--workdir"), work.path()});
        QVERIFY(process.waitForStarted());
        // Standard input is never closed, so decode does not end by itself. 4000 lines keep it
        // busy long enough to be killed partway through.
        process.write(solarLines(4000));
        const QString database = work.filePath(QStringLiteral("telemetry.sqlite"));
        // Killed once a batch is committed (in the write-ahead log until a checkpoint), while more
        // are being written: a reader sees only committed batches, however loaded the machine.
        QVERIFY(QTest::qWaitFor([&] { return committedPackets(database) > 0; }, 120000));
        ::kill(pid_t(process.processId()), SIGKILL);
        // Waits for the killed process to be reaped.
        QVERIFY(process.waitForFinished());

        // A different connection name from the one committedPackets uses, so the two do not clash.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("killed"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        {
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM packet")) && query.next());
            const qint64 packets = query.value(0).toLongLong();
            QVERIFY(packets > 0);
            // Counts the packets whose number of value rows is not 42. A half-written packet would
            // show up here.
            QVERIFY(query.exec(QStringLiteral(
                        "SELECT COUNT(*) FROM packet p WHERE"
                        " (SELECT COUNT(*) FROM value v WHERE v.packet = p.id) != 42")) &&
                    query.next());
            QCOMPARE(query.value(0).toLongLong(), 0);
            // The field counts must add up to packets × 42; with 100 packets that is 4200.
            QVERIFY(query.exec(QStringLiteral("SELECT SUM(count) FROM field_count")) &&
                    query.next());
            QCOMPARE(query.value(0).toLongLong(), packets * 42);
        }
        db.close();
        // The handle is dropped before removeDatabase so that the connection is no longer in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("killed"));
        // The command itself can still read the history after the kill.
        QCOMPARE(history(work.path(), {QStringLiteral("--list-fields")}).exitCode, 0);
    }

    // A history that is not a database, or one of a later version, is moved aside as the writer
    // opens it and made anew from the packets files.
    void anUnusableHistoryIsMovedAsideAndRebuilt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("corrupt") << "corrupt";
        QTest::newRow("newer") << "newer";
    }

    void anUnusableHistoryIsMovedAsideAndRebuilt()
    {
        QFETCH(QString, kind);
        QTemporaryDir work;
        QCOMPARE(decode(work.path(), solarLines(2)).exitCode, 0);
        // The packets file tells whole seconds: a rebuild leaves out those of the second it starts
        // in, which the writer takes live.
        const qint64 decoded = QDateTime::currentSecsSinceEpoch();
        const QString database = work.filePath(QStringLiteral("telemetry.sqlite"));
        // Opening with ReadWrite does not truncate, so the first 4096 bytes, which include the
        // SQLite header, become 'x'.
        if (kind == QLatin1String("corrupt")) {
            QFile file(database);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(4096, 'x'));
        } else {
            // Only user_version changes here, so the file stays a valid SQLite database.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        }
        // A query refuses with exit 1 and does not move the file: the "moved to" that the decode
        // below reports would not appear if it had.
        QCOMPARE(history(work.path(), {QStringLiteral("--list-fields")}).exitCode, 1);
        // Waits until the clock has passed the second decode ran in. With decoded = S, the next
        // decode starts at S + 1 or later, so the rebuild keeps the two earlier packets.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > decoded, 5000);

        // A new packet with seed 50 at index 0.
        const CliRun run = decode(work.path(), solarLines(1, 50));

        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("moved to")), qPrintable(run.err));
        // The moved file is named telemetry.sqlite.corrupt-… or telemetry.sqlite.newer-…, and
        // there must be exactly one.
        QCOMPARE(QDir(work.path())
                     .entryList({QStringLiteral("telemetry.sqlite.") + kind + QStringLiteral("-*")})
                     .size(),
                 1);
        // The two packets of before from the packets file, and the one just received.
        const QList<QJsonObject> points =
            jsonRows(history(work.path(), {QStringLiteral("--field"),
                                           QStringLiteral("solar.front.inputVoltage")})
                         .out);
        // 3 = 2 rebuilt + 1 live. On failure, the message includes decode's standard error.
        QVERIFY2(points.size() == 3, qPrintable(QStringLiteral("%1 points; the decode said: %2")
                                                    .arg(points.size())
                                                    .arg(run.err)));
    }
};

QTEST_GUILESS_MAIN(HistoryCommandTest)
#include "tst_historycommand.moc"
