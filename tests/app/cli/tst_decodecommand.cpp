// `tarngnd-cli decode` run as a process, on the fixture and on standard input.

#include "clirun.h"
#include "decoderframes.h"
#include "queuefiles.h"

#include <QtTest>

using namespace DownlinkFrames;

namespace {

// Path of the decode fixture, fixed at build time by the TARN_DECODE_FIXTURE macro; the
// exit-status rows pass it too.
const QString fixturePath = QStringLiteral(TARN_DECODE_FIXTURE);

// Runs the `decode` subcommand with these arguments, feeding `input` to the process; it defaults
// to empty for tests that read a file.
CliRun runDecode(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    return runCli(QStringLiteral("decode"), arguments, input);
}

} // namespace

// Each slot starts the command as a separate process with its own QTemporaryDir as --workdir, so
// no run sees another's files.
class DecodeCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesTheFixtureSkippingMalformedLines()
    {
        // A fresh directory, removed when the slot returns, so the log and queue checks below see
        // only this run's output.
        QTemporaryDir work;

        const CliRun run = runDecode({QStringLiteral("--satellite"), QStringLiteral("tarnp"),
                                   QStringLiteral("--workdir"), work.path(), fixturePath});

        QCOMPARE(run.exitCode, 0);
        // One object per stdout line: the fixture's well-formed lines give two sync frames and one
        // telemetry packet.
        const QList<QJsonObject> rows = jsonRows(run.out);
        QCOMPARE(rows.size(), 3);
        // The keys in their documented order.
        QVERIFY(run.out.startsWith("{\"timestamp\":"));
        // Only the first line is matched: the keys must come in this order, and rssi is written as
        // the literal 0 and is the last key.
        QVERIFY(QRegularExpression(
                    QStringLiteral("^\\{\"timestamp\":.*,\"source\":.*,\"type\":.*,\"encoding\":.*,"
                                   "\"auth\":.*,\"satellite\":.*,\"decoded\":.*,\"readable\":.*,"
                                   "\"rssi\":0\\}$"))
                    .match(QString::fromUtf8(run.out.split('\n').first()))
                    .hasMatch());

        QCOMPARE(rows.at(0).value("type").toString(), QStringLiteral("TX Sync"));
        // syncFrame(1, 3) is the frame whose mode the next row, rows[1], is decoded with.
        QCOMPARE(rows.at(0).value("decoded").toString(), hex(syncFrame(1, 3)));
        // The sync frame's mode is in force for the frame after it.
        const QJsonObject telemetry = rows.at(1);
        QCOMPARE(telemetry.value("source").toString(), QStringLiteral("CLI"));
        QCOMPARE(telemetry.value("type").toString(), QStringLiteral("Telemetry 3/4"));
        QCOMPARE(telemetry.value("encoding").toString(), QStringLiteral("RA128"));
        QCOMPARE(telemetry.value("satellite").toString(), QStringLiteral("TARN-P"));
        QCOMPARE(telemetry.value("decoded").toString(), hex(packet(3, 128, 42)));
        // The auth field is the decoded packet's last 10 bytes.
        QCOMPARE(telemetry.value("auth").toString(), hex(packet(3, 128, 42).right(10)));
        QVERIFY(telemetry.value("readable")
                    .toString()
                    .startsWith(QStringLiteral("2021-03-04T05:06:07Z === Telemetry3 ===")));
        QCOMPARE(telemetry.value("rssi").toInt(-1), 0);
        QCOMPARE(rows.at(2).value("type").toString(), QStringLiteral("RX Sync"));

        // Each of the three malformed fixture lines must show up on stderr after "Warning: " and
        // exactly once in the satellite's log file.
        for (const QString &warning :
             {QStringLiteral("Received an odd-length packetUpperHexString in "
                             "decodablePacketReceived: 0A1"),
              QStringLiteral("Received a non upperHexString as packetUpperHexString in "
                             "decodablePacketReceived: 0102abcd"),
              QStringLiteral("Received a non upperHexString as packetUpperHexString in "
                             "decodablePacketReceived: world!")}) {
            QVERIFY2(run.err.contains(QStringLiteral("Warning: ") + warning), qPrintable(run.err));
            // The log is the first file in logs/ matching tarnp_*.txt; the filter is needed
            // because only the prefix is fixed.
            const QString log = QDir(work.filePath(QStringLiteral("logs")))
                                    .entryInfoList({QStringLiteral("tarnp_*.txt")})
                                    .value(0)
                                    .filePath();
            QVERIFY2(fileLines(log).filter(warning).size() == 1, qPrintable(log));
        }

        // The packets file keeps the well-formed lines, each with the tool's source.
        const QStringList packets = fileLines(work.filePath(QStringLiteral("logs/tarnp_packets.txt")));
        // Three lines, the same count as the JSON rows, so the sync frames are logged here as
        // well, though only the telemetry packet is queued below.
        QCOMPARE(packets.size(), 3);
        for (const QString &line : packets)
            QVERIFY2(line.contains(QStringLiteral("\tSource: CLI\tENCODED data: ")),
                     qPrintable(line));
        // The command creates the whole working-directory layout, including folders that decoding
        // does not write to.
        for (const char *folder : {"logs", "pending_uploads", "tle", "downloads"})
            QVERIFY(QFileInfo(work.filePath(QLatin1String(folder))).isDir());
        // The accepted packet waits for upload as the program queues it; sync frames do not.
        const QueueFiles queued = readQueueFiles(work.filePath(QStringLiteral("pending_uploads")));
        QCOMPARE(queued.files, 1);
        // A queue line is the satellite's command-line name, a bar, then the packet in hex.
        QCOMPARE(queued.lines, QStringList{QStringLiteral("tarnp|") + hex(packet(3, 128, 42))});
    }

    void manualInputFromStandardInput()
    {
        QTemporaryDir work;
        const QByteArray telemetry = packet(1, 128, 7);
        // Blank and whitespace-only lines sit between two copies of the same packet; they must
        // produce no row and must not change the exit code.
        const QByteArray input =
            hex(telemetry).toLatin1() + "\n\n   \n" + hex(telemetry).toLatin1() + "\n";

        // The final "-" makes the command read lines from standard input.
        const CliRun run = runDecode({QStringLiteral("--manual"), QStringLiteral("--satellite"),
                                   QStringLiteral("tarn1"), QStringLiteral("--workdir"),
                                   work.path(), QStringLiteral("-")},
                                  input);

        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        QCOMPARE(rows.size(), 1); // the repeat from the same source is suppressed
        QCOMPARE(rows.first().value("source").toString(), QStringLiteral("MANUAL"));
        QCOMPARE(rows.first().value("encoding").toString(), QStringLiteral("PRE-DECODED"));
        QCOMPARE(rows.first().value("type").toString(), QStringLiteral("Telemetry 1/4"));
        QCOMPARE(rows.first().value("satellite").toString(), QStringLiteral("TARN-1"));
        // Manual input writes no packets file for the satellite.
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("logs/tarn1_packets.txt"))));
        // Typed packets are not this station's receptions: nothing waits for upload.
        QCOMPARE(readQueueFiles(work.filePath(QStringLiteral("pending_uploads"))).lines,
                 QStringList());
    }

    // The decoder builds packets for a chosen satellite only; without one the tool says so.
    void withoutASatelliteOnlySyncFramesAreListed()
    {
        QTemporaryDir work;
        const QByteArray input = hex(syncFrame(1, 1)).toLatin1() + "\n"
            + hex(ao40ShortFrame(packet(1, 128, 7))).toLatin1() + "\n";

        // No --satellite and no file argument, so the lines come from standard input.
        const CliRun run = runDecode({QStringLiteral("--workdir"), work.path()}, input);

        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        // The AO-40 short frame after the sync frame gives no row; only the sync frame is listed.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("type").toString(), QStringLiteral("TX Sync"));
        QVERIFY2(run.err.contains(QStringLiteral(
                     "tarngnd-cli decode: no satellite chosen (--satellite): only sync frames "
                     "are listed")),
                 qPrintable(run.err));
    }

    // Exit code 1 is for an input file that cannot be read and 2 is for a bad command line;
    // --workdir is added in front of every row's arguments.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("/nonexistent/packets.txt")} << 1;
        QTest::newRow("unknown satellite") << QStringList{"--satellite", "tarn2", fixturePath} << 2;
        // --satellite is the last argument, so it has no value.
        QTest::newRow("satellite without name") << QStringList{"--satellite"} << 2;
        QTest::newRow("unknown option") << QStringList{"--verbose", fixturePath} << 2;
        QTest::newRow("two files") << QStringList{fixturePath, fixturePath} << 2;
    }
    // Whatever the failure, nothing may go to stdout, and stderr must begin with the command's
    // name.
    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir work;

        const CliRun run =
            runDecode(QStringList{QStringLiteral("--workdir"), work.path()} + arguments);

        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(run.err.startsWith(QStringLiteral("tarngnd-cli decode: ")));
    }
};

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(DecodeCommandTest)
#include "tst_decodecommand.moc"
