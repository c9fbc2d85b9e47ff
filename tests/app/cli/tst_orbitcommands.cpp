// `tarngnd-cli track` and `passes` run as processes on the published verification element sets
// (tests/tracking/orbit/data): their options, JSON keys, formats and exit statuses.

#include "clirun.h"
#include "elementlines.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// TARN_ORBIT_DATA is a path macro given to the build.
const QString elementFile = QStringLiteral(TARN_ORBIT_DATA "/SGP4-VER.TLE");
// CBERS 2 (28057) passes the default station (47.48675° N, 19.04804° E) from 2006-06-26 19:00:00.4
// to 19:13:25.5 UTC, and from 20:38:12.1 to 20:52:55.9 (independent_passes.py agrees within 1 s).

QDateTime isoTime(const QJsonValue &value)
{
    // With ISODateWithMs the milliseconds of the pass times are kept. An unreadable string gives
    // an invalid QDateTime.
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

} // namespace

class OrbitCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void trackPrintsOneLinePerSample()
    {
        // Four samples 60 s apart from 19:05:00, all inside the first pass.
        const CliRun run =
            runCli("track", {"--tle", elementFile, "--norad", "28057", "--start",
                             "2006-06-26T19:05:00Z", "--step", "60", "--count", "4"});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        QCOMPARE(rows.size(), 4);
        // QJsonObject::keys returns sorted keys, so this list is sorted too, and the comparison
        // checks the exact set.
        const QStringList keys{"azimuth",  "doppler100", "downlink_hz", "elevation", "next_aos",
                               "next_los", "range_rate", "time",        "uplink_hz"};
        for (int i = 0; i < rows.size(); i++) {
            const QJsonObject &row = rows[i];
            QCOMPARE(row.keys(), keys);
            QCOMPARE(isoTime(row["time"]),
                     QDateTime(QDate(2006, 6, 26), QTime(19, 5, 0), Qt::UTC).addSecs(60 * i));
            QVERIFY(row["time"].toString().endsWith('Z'));
            QVERIFY(row["elevation"].toDouble() > 0);
            // Inside a pass, next_aos holds this text instead of a time.
            QCOMPARE(row["next_aos"].toString(), QStringLiteral("We have signal"));
            // The LOS countdown runs from the sample's time: 8:25 left at 19:05:00.
            const QTime left = QTime::fromString(row["next_los"].toString(), "hh:mm:ss");
            // 505 s is the countdown at the first sample, falling by 60 per sample with a
            // tolerance of 2 s; for i = 3 that is 325 s.
            QVERIFY(std::abs(left.msecsSinceStartOfDay() / 1000 - (505 - 60 * i)) <= 2);
            const double rangeRate = row["range_rate"].toDouble();
            // doppler100 must equal −range_rate·1e11/299792458 to within 1e-6.
            QVERIFY(std::fabs(row["doppler100"].toDouble() + rangeRate * 1e11 / 299792458.0) <
                    1e-6);
            // 4.37345 is the default base of 437345000 Hz over 1e8, so doppler100 is the shift per
            // 100 MHz, scaled to the base.
            QVERIFY(std::fabs(row["downlink_hz"].toDouble() - 437345000 -
                              row["doppler100"].toDouble() * 4.37345) < 1e-3);
            // The uplink carries the opposite shift: uplink = 2·base − downlink.
            QVERIFY(std::fabs(row["uplink_hz"].toDouble() + row["downlink_hz"].toDouble() -
                              2 * 437345000.0) < 1e-3);
        }
        // Approaching, then receding after the highest point (19:06:42).
        QVERIFY(rows.first()["range_rate"].toDouble() < 0);
        QVERIFY(rows.last()["range_rate"].toDouble() > 0);
    }

    void trackTakesTheStationAndTheBase()
    {
        const QStringList common{"--tle", elementFile, "--norad",
                                 "28057", "--start",   "2006-06-26T19:05:00"};
        // A base of 145000000 Hz gives a factor of 1.45 below.
        const CliRun here = runCli("track", common + QStringList{"--base", "145000000"});
        const CliRun west =
            runCli("track", common + QStringList{"--lat", "40", "--lon", "75", "--alt", "100"});
        QCOMPARE(here.exitCode, 0);
        QCOMPARE(west.exitCode, 0);
        const QJsonObject row = jsonRows(here.out).first();
        QVERIFY(std::fabs(row["downlink_hz"].toDouble() - 145000000 -
                          row["doppler100"].toDouble() * 1.45) < 1e-3);
        // 75° West sees the satellite far below its horizon.
        QVERIFY(jsonRows(west.out).first()["elevation"].toDouble() < -30);
        // Out of a pass, next_los holds this text.
        QCOMPARE(jsonRows(west.out).first()["next_los"].toString(),
                 QStringLiteral("We don't have signal"));
    }

    void passesListsTheNextPasses()
    {
        // The search starts before the first AOS, at 19:00:00.4.
        const CliRun run = runCli("passes", {"--tle", elementFile, "--norad", "28057", "--start",
                                             "2006-06-26T18:52:03Z", "--count", "2"});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        QCOMPARE(rows.size(), 2);
        const QStringList keys{"aos",         "aos_azimuth",   "los",
                               "los_azimuth", "max_elevation", "max_elevation_time"};
        QCOMPARE(rows[0].keys(), keys);
        // AOS is written with exactly three digits of milliseconds and a Z.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$")
                    .match(rows[0]["aos"].toString())
                    .hasMatch());
        const QDateTime firstAos(QDate(2006, 6, 26), QTime(19, 0, 0, 400), Qt::UTC);
        // AOS must be within 1.5 s of the reference time.
        QVERIFY(std::abs(isoTime(rows[0]["aos"]).msecsTo(firstAos)) < 1500);
        // Peak elevations of 24.16° and 53.47°, each within 0.05°.
        QVERIFY(std::fabs(rows[0]["max_elevation"].toDouble() - 24.16) < 0.05);
        QVERIFY(std::fabs(rows[1]["max_elevation"].toDouble() - 53.47) < 0.05);
        for (const QJsonObject &row : rows) {
            // Within each pass: AOS before the peak, and the peak before LOS.
            QVERIFY(isoTime(row["aos"]) < isoTime(row["max_elevation_time"]));
            QVERIFY(isoTime(row["max_elevation_time"]) < isoTime(row["los"]));
        }
    }

    void passesDefaultToFiveWithinTenDays()
    {
        // Without --count and --days, the command gives five passes.
        const CliRun run = runCli("passes", {"--tle", elementFile, "--norad", "28057", "--start",
                                             "2006-06-27T00:00:00Z"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(jsonRows(run.out).size(), 5);
        // 0.2 days is 4.8 h, so no AOS may come after 04:48. The count of 50 leaves --days as the
        // only limit.
        const CliRun shortSpan =
            runCli("passes", {"--tle", elementFile, "--norad", "28057", "--start",
                              "2006-06-27T00:00:00Z", "--days", "0.2", "--count", "50"});
        QCOMPARE(shortSpan.exitCode, 0);
        for (const QJsonObject &row : jsonRows(shortSpan.out))
            QVERIFY(isoTime(row["aos"]) <= QDateTime(QDate(2006, 6, 27), QTime(4, 48), Qt::UTC));
    }

    void unusableInputIsExitOne_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList start{"--start", "2006-06-27T00:00:00Z"};
        // Exit 1 covers well-formed arguments whose input cannot be used.
        QTest::newRow("unknown catalogue number")
            << "passes" << QStringList{"--tle", elementFile, "--norad", "2805"} + start
            << "no element set for catalogue number 2805";
        QTest::newRow("bad element set (no U in column 7)")
            << "track" << QStringList{"--tle", elementFile, "--norad", "11801"} + start
            << "is not valid";
        // Satellite 28626 never rises above a station at 89°.
        QTest::newRow("never visible")
            << "passes"
            << QStringList{"--tle", elementFile, "--norad", "28626", "--lat", "89"} + start
            << "never rises";
        QTest::newRow("missing file")
            << "track" << QStringList{"--tle", "/nonexistent/tle.txt", "--norad", "5"} + start
            << "cannot read /nonexistent/tle.txt";
    }

    void unusableInputIsExitOne()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run = runCli(command, arguments);
        // Nothing is written to standard output when the command fails.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // Lines that pass every column check but cannot be an orbit: refused before any search.
    void elementsThatAreNoOrbitAreExitOne()
    {
        QTemporaryDir folder;
        OrbitShape shape{12345};
        // A mean motion of 0 cannot describe an orbit, though the lines pass every column check.
        shape.meanMotion = 0;
        const auto lines = elementLines(shape);
        QFile file(folder.filePath("tle.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The two element lines are written in Latin-1, one per line.
        file.write(lines.first.toLatin1() + "\n" + lines.second.toLatin1() + "\n");
        file.close();
        // Both commands must refuse the same file with the same message.
        for (const char *command : {"passes", "track"}) {
            const CliRun run = runCli(command, {"--tle", file.fileName(), "--norad", "12345",
                                                "--start", "2006-06-27T00:00:00Z"});
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.out.isEmpty());
            QVERIFY2(run.err.contains("the element set of 12345 in " + file.fileName() +
                                      " is no orbit: mean motion 0 rev/day is not a positive number"),
                     qPrintable(run.err));
        }
    }

    // Exit 2 covers a malformed command line; standard error must show the usage.
    void usageErrorsAreExitTwo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        const QStringList base{"--tle", elementFile, "--norad", "28057"};
        QTest::newRow("no start") << "track" << base;
        QTest::newRow("bad start") << "passes" << base + QStringList{"--start", "yesterday"};
        QTest::newRow("zero step")
            << "track" << base + QStringList{"--start", "2006-06-27T00:00:00Z", "--step", "0"};
        QTest::newRow("latitude beyond 90")
            << "passes" << base + QStringList{"--start", "2006-06-27T00:00:00Z", "--lat", "91"};
        QTest::newRow("unknown option")
            << "track" << base + QStringList{"--start", "2006-06-27T00:00:00Z", "--satellite", "x"};
    }

    void usageErrorsAreExitTwo()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        const CliRun run = runCli(command, arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("Usage:"));
    }
};

QTEST_GUILESS_MAIN(OrbitCommandsTest)
#include "tst_orbitcommands.moc"
