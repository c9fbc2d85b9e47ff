// `tarngnd-cli receive` run as a process against a stand-in ground-station server (the
// tarngnd-gndstandin tool, or one in this process) and against the TARNRADIO receiver's simulator
// on a pty pair: rows, files, how it ends and its statuses.

#include "clirun.h"
#include "decoderframes.h"
#include "gndstandin.h"
#include "simulatorports.h"
#include "tarnradiosimulator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

using namespace DownlinkFrames;

namespace {

// TARN_CLI is a path macro given to the build.
const QString cli = QStringLiteral(TARN_CLI);

// A receive command running while this process serves it.
struct ReceiveProcess
{
    QProcess process;
    // process is declared first, so it exists when the spy connects to it. The spy is connected
    // before start, so an early exit is not missed. qOverload picks the two-argument finished
    // signal.
    QSignalSpy finished{&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished)};

    explicit ReceiveProcess(
        const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        // The environment must be set before start, since the child takes it when it starts.
        process.setProcessEnvironment(environment);
        process.start(cli, QStringList{QStringLiteral("receive")} + arguments);
    }
    ~ReceiveProcess()
    {
        // A process still running when the test ends is killed and reaped.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // The exit status, -1 when it crashed or did not end.
    int waitForExit(int timeoutMs = 20000)
    {
        // If the signal was already caught, there is no wait; otherwise the wait lasts up to
        // timeoutMs.
        if (finished.isEmpty() && !finished.wait(timeoutMs))
            return -1;
        // A crash gives CrashExit and is reported as -1, the same as no exit.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

// Runs receive --gnd address for half a second against server; its exit status, once the server
// saw it connect (-2 when it did not).
int receiveBriefly(GndStandIn &server, const QString &address)
{
    QTemporaryDir work;
    // The spy is connected before the process starts, so a fast connection is still seen.
    QSignalSpy connected(&server, &GndStandIn::clientConnected);
    ReceiveProcess receive({QStringLiteral("--gnd"), address, QStringLiteral("--seconds"),
                            QStringLiteral("0.5"), QStringLiteral("--workdir"), work.path()});
    // -2 tells "never connected" apart from -1, "connected but did not end".
    if (!connected.wait(10000))
        return -2;
    return receive.waitForExit();
}

} // namespace

class ReceiveCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void relayedPacketsBecomeRowsUntilTheServerCloses()
    {
        QTemporaryDir work;
        QFile lines(work.filePath(QStringLiteral("lines.txt")));
        QVERIFY(lines.open(QIODevice::WriteOnly));
        const QByteArray telemetry = packet(3, 128, 21);
        lines.write("# a sync frame for 12500 bit/s and RA128, then the frame\n");
        lines.write(hex(syncFrame(4, 3)).toLatin1() + '\n');
        lines.write(hex(raFrame(telemetry)).toLatin1() + '\n');
        lines.close();

        QProcess server;
        // Port 0 lets the system pick a free port; the tool prints the one it got.
        server.start(QStringLiteral(TARN_GNDSTANDIN),
                     {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rssi"),
                      QStringLiteral("-97"), lines.fileName()});
        QVERIFY(server.waitForReadyRead(10000));
        const QByteArray listening = server.readLine().trimmed();
        QVERIFY2(listening.startsWith("listening on "), listening.constData());
        // 13 is the length of "listening on ", so what remains is the port.
        const QString port = QString::fromLatin1(listening.mid(13));

        // runCli returns once receive ends, after the server closes. The station folder does not
        // exist yet; the packets file is later found under it.
        const CliRun run =
            runCli(QStringLiteral("receive"),
                   {QStringLiteral("--gnd"), QStringLiteral("127.0.0.1:") + port,
                    QStringLiteral("--satellite"), QStringLiteral("tarnp"),
                    QStringLiteral("--workdir"), work.filePath(QStringLiteral("station"))});
        QVERIFY(server.waitForFinished(10000));

        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        // Two rows: the sync frame, then the relayed frame.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value("type").toString(), QStringLiteral("TX Sync"));
        const QJsonObject row = rows.at(1);
        QCOMPARE(row.value("source").toString(), QStringLiteral("GNDConnection"));
        QCOMPARE(row.value("encoding").toString(), QStringLiteral("RA128"));
        QCOMPARE(row.value("satellite").toString(), QStringLiteral("TARN-P"));
        QCOMPARE(row.value("decoded").toString(), hex(telemetry));
        QCOMPARE(row.value("rssi").toInt(), -97);
        // Every row carries the RSSI the server was given, -97.
        for (const QJsonObject &each : rows)
            QCOMPARE(each.value("rssi").toInt(), -97);

        // The server was told the sync frames' rate and length, then what the frame announced.
        const QStringList told =
            QString::fromLatin1(server.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(told, (QStringList{"client: b", "client: i0070", "client: e", "client: i0260"}));

        // The packets file as the program writes it.
        const QStringList packets =
            fileLines(work.filePath(QStringLiteral("station/logs/tarnp_packets.txt")));
        QCOMPARE(packets.size(), 2);
        // The second line of the packets file records the frame as received, encoded, with its
        // source.
        QVERIFY(packets.at(1).contains(QStringLiteral("\tSource: GNDConnection\tENCODED data: ") +
                                       hex(raFrame(telemetry))));
    }

    void refusedConnectionEndsWithItsReason()
    {
        QTemporaryDir work;
        GndStandIn server;
        // The server listens on a free port and then closes, so the port is most likely unused and
        // the connection is refused.
        QVERIFY(server.listen());
        const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
        server.close();
        const CliRun run =
            runCli(QStringLiteral("receive"),
                   {QStringLiteral("--gnd"), address, QStringLiteral("--workdir"), work.path()});
        // A connection that fails exits with 1, not 2.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("tarngnd-cli receive: cannot connect to ") +
                                  address + QStringLiteral(": Connection refused")),
                 qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void endsAfterTheGivenSeconds()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        QSignalSpy disconnected(&server, &GndStandIn::clientDisconnected);
        // receiveBriefly passes --seconds 0.5; exit 0 means the command stopped on its own.
        QCOMPARE(receiveBriefly(server, QStringLiteral("127.0.0.1:%1").arg(server.port())), 0);
        // It closed the connection itself.
        QTRY_COMPARE(disconnected.size(), 1);
    }

    void stopSignalEndsItAfterTheLastRow_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void stopSignalEndsItAfterTheLastRow()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir work;
        GndStandIn server;
        QVERIFY(server.listen());
        QSignalSpy connected(&server, &GndStandIn::clientConnected);
        ReceiveProcess receive({QStringLiteral("--gnd"),
                                QStringLiteral("127.0.0.1:%1").arg(server.port()),
                                QStringLiteral("--workdir"), work.path()});
        QVERIFY(connected.wait(10000));
        // The client first tells the server these two lines. The test waits for them before
        // sending the sync frame.
        QTRY_COMPARE(server.received(), QByteArray("b\ni0070\n"));
        server.send(hex(syncFrame(1, 1)).toLatin1() + '\n');
        // One full line on standard output means the row was written before the signal is sent.
        QVERIFY(QTest::qWaitFor([&] { return receive.process.canReadLine(); }, 10000));

        // The signal goes straight to the child's pid; it must still exit with 0 and keep the row.
        QCOMPARE(::kill(static_cast<pid_t>(receive.process.processId()), signalNumber), 0);
        QCOMPARE(receive.waitForExit(), 0);
        const QList<QJsonObject> rows = jsonRows(receive.process.readAllStandardOutput());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("type").toString(), QStringLiteral("TX Sync"));
    }

    void portDefaultsTo1111()
    {
        GndStandIn server;
        // Port 1111 may be in use on the machine; then the test is skipped.
        if (!server.listen(QHostAddress(QHostAddress::LocalHost), 1111))
            QSKIP("port 1111 is taken on this machine");
        // The address has no port, so the default port is used.
        QCOMPARE(receiveBriefly(server, QStringLiteral("127.0.0.1")), 0);
    }

    void receiverPacketsBecomeRowsUntilThePortGoesAway()
    {
        QTemporaryDir work;
        SimulatorPorts ports;
        // The simulator runs on a pty in the folder that SimulatorPorts provides.
        TarnRadioSimulator receiver(ports.path(QStringLiteral("tarnradio")));
        QVERIFY(receiver.isReady());
        ReceiveProcess receive({QStringLiteral("--tarnradio"), receiver.portPath(),
                                QStringLiteral("--satellite"), QStringLiteral("tarnp"),
                                QStringLiteral("--workdir"), work.path()});
        // Tuned to the satellite, then told what the sync frame announces.
        QTRY_COMPARE_WITH_TIMEOUT(receiver.frequencyHz(), 437150000L, 10000);
        // The sync frame arrives at -101 dBm and announces the rate and length checked next.
        receiver.receivePacket(syncFrame(4, 3), -101);
        QTRY_COMPARE(receiver.dataRateBps(), 12500);
        QTRY_COMPARE(receiver.packetLengthBytes(), 260);
        const QByteArray telemetry = packet(3, 128, 22);
        receiver.receivePacket(raFrame(telemetry), -97);
        // peek does not consume, so readAllStandardOutput below still returns both lines; 1 << 20
        // is only an upper bound on the bytes peeked.
        QTRY_COMPARE_WITH_TIMEOUT(receive.process.peek(1 << 20).count('\n'), 2, 10000);
        // The port goes away; receive must end with 0 and report it.
        receiver.vanish();
        QCOMPARE(receive.waitForExit(), 0);

        const QList<QByteArray> rows = receive.process.readAllStandardOutput().split('\n');
        QCOMPARE(rows.size(), 3); // and the empty rest after the last line end
        const QJsonObject sync = QJsonDocument::fromJson(rows[0]).object();
        QCOMPARE(sync.value("type").toString(), QStringLiteral("TX Sync"));
        QCOMPARE(sync.value("rssi").toInt(), -101);
        const QJsonObject frame = QJsonDocument::fromJson(rows[1]).object();
        // The source names the receiver and its data rate.
        QCOMPARE(frame.value("source").toString(), QStringLiteral("TARNRADIO 12500 BPS"));
        QCOMPARE(frame.value("rssi").toInt(), -97);
        QCOMPARE(frame.value("satellite").toString(), QStringLiteral("TARN-P"));
        QCOMPARE(frame.value("decoded").toString(), hex(telemetry));
        QVERIFY(receive.process.readAllStandardError().contains("has gone away"));
    }

    // Any path to the receiver's character device is its port, though no list names it.
    void receiverOnAPathNoListNames_data()
    {
        QTest::addColumn<QString>("link"); // made in the scratch folder; empty: the pty's link
        QTest::newRow("pseudo-terminal link") << QString();
        QTest::newRow("by-id style link") << "serial/by-id/usb-TARN_TARNRADIO_0001-if00-port0";
    }

    void receiverOnAPathNoListNames()
    {
        QFETCH(QString, link);
        QTemporaryDir work;
        // The port lives in the scratch folder, not among the simulator's ports.
        TarnRadioSimulator receiver(work.filePath(QStringLiteral("ttyTarn")));
        QVERIFY(receiver.isReady());
        QString port = receiver.portPath();
        if (!link.isEmpty()) {
            // A nested link such as serial/by-id/… needs its folders made first.
            QVERIFY(QDir(work.path()).mkpath(QFileInfo(work.filePath(link)).path()));
            QVERIFY(QFile::link(receiver.portPath(), work.filePath(link)));
            port = work.filePath(link);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With TARNGND_EXTRA_SERIAL_PORTS removed, no list can name the port; only the path given
        // on the command line can.
        environment.remove(QStringLiteral("TARNGND_EXTRA_SERIAL_PORTS"));
        ReceiveProcess receive({QStringLiteral("--tarnradio"), port, QStringLiteral("--satellite"),
                                QStringLiteral("tarnp"), QStringLiteral("--workdir"), work.path()},
                               environment);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.frequencyHz(), 437150000L, 10000);
        receiver.receivePacket(syncFrame(4, 3), -101);
        QTRY_COMPARE_WITH_TIMEOUT(receive.process.peek(1 << 20).count('\n'), 1, 10000);
        receiver.vanish();
        QCOMPARE(receive.waitForExit(), 0);
        // The port opened: there is no "cannot open" in standard error.
        QVERIFY(!receive.process.readAllStandardError().contains("cannot open"));
    }

    void receiverPortThatCannotOpenEndsWithStatusOne()
    {
        QTemporaryDir work;
        const QString missing = work.filePath(QStringLiteral("ttyNone"));
        ReceiveProcess receive(
            {QStringLiteral("--tarnradio"), missing, QStringLiteral("--workdir"), work.path()});
        // A port that does not exist exits with 1, and the path is named in the message.
        QCOMPARE(receive.waitForExit(), 1);
        QVERIFY(receive.process.readAllStandardError().contains(
            QStringLiteral("tarngnd-cli receive: cannot open %1\n").arg(missing).toLocal8Bit()));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // The same message is used for no source, two sources and mixed sources.
        const QString oneSource =
            QStringLiteral("give one source (--gnd HOST:PORT or --tarnradio PORT)");
        QTest::newRow("no source") << QStringList{} << oneSource;
        QTest::newRow("two servers")
            << QStringList{"--gnd", "127.0.0.1:1", "--gnd", "127.0.0.1:2"} << oneSource;
        QTest::newRow("server and receiver")
            << QStringList{"--gnd", "127.0.0.1:1", "--tarnradio", "/dev/null"} << oneSource;
        QTest::newRow("baud rate for a server") << QStringList{"--gnd", "host", "--baud", "9600"}
                                                << "--baud goes with --tarnradio only";
        QTest::newRow("baud rate not a number")
            << QStringList{"--tarnradio", "port", "--baud", "fast"}
            << "--baud takes a baud rate, not \"fast\"";
        // A port must be from 1 to 65535; 0, 65536 and an empty port are refused.
        QTest::newRow("port 0") << QStringList{"--gnd", "host:0"}
                                << "--gnd takes a port from 1 to 65535, not \"0\"";
        QTest::newRow("port past 65535") << QStringList{"--gnd", "host:65536"}
                                         << "--gnd takes a port from 1 to 65535, not \"65536\"";
        QTest::newRow("empty port")
            << QStringList{"--gnd", "host:"} << "--gnd takes a port from 1 to 65535, not \"\"";
        QTest::newRow("no host") << QStringList{"--gnd", ":1111"}
                                 << "--gnd takes HOST:PORT, not \":1111\"";
        // An opening bracket without its closing bracket is refused.
        QTest::newRow("open bracket")
            << QStringList{"--gnd", "[::1:1111"} << "--gnd takes HOST:PORT, not \"[::1:1111\"";
        QTest::newRow("no seconds") << QStringList{"--gnd", "host", "--seconds", "0"}
                                    << "--seconds takes a positive number, not \"0\"";
        QTest::newRow("seconds not a number") << QStringList{"--gnd", "host", "--seconds", "soon"}
                                              << "--seconds takes a positive number, not \"soon\"";
        QTest::newRow("unknown satellite") << QStringList{"--gnd", "host", "--satellite", "tarn2"}
                                           << "unknown satellite \"tarn2\" (tarn1, tarnp or hux1)";
        QTest::newRow("stray argument")
            << QStringList{"--gnd", "host", "extra"} << "unexpected argument \"extra\"";
        QTest::newRow("unknown receiver") << QStringList{"--gnd", "host", "--receiver", "hard"}
                                          << "--receiver takes standard or soft, not \"hard\"";
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CliRun run = runCli(QStringLiteral("receive"), arguments);
        QCOMPARE(run.exitCode, 2);
        // Standard error starts with the command's prefix and the exact message, followed by a
        // line end.
        QVERIFY2(run.err.startsWith(QStringLiteral("tarngnd-cli receive: ") + error + '\n'),
                 qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void bracketedAddressTakesItsPort()
    {
        GndStandIn server;
        // Skipped where the machine has no IPv6 loopback.
        if (!server.listen(QHostAddress(QHostAddress::LocalHostIPv6), 0))
            QSKIP("no IPv6 loopback here");
        // In the bracket form, the port follows the closing bracket.
        QCOMPARE(receiveBriefly(server, QStringLiteral("[::1]:%1").arg(server.port())), 0);
    }
};

QTEST_GUILESS_MAIN(ReceiveCommandTest)
#include "tst_receivecommand.moc"
