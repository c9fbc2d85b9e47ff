// `tarngnd-cli station` run as a process: a recorded pass replayed through the live path with the
// upload going to the stand-in community server and the radio on an FT-817 simulator's pty,
// stopped by SIGTERM in the middle, and refusing settings it cannot use.

#include "clirun.h"
#include "devicesimulator.h"
#include "iqpassrecording.h"
#include "pulseaudioserver.h"
#include "queuefiles.h"
#include "simulatorports.h"
#include "standinserver.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

namespace {

constexpr int signalOffsetHz = 1500; // of IqPassRecording
constexpr const char *passStart = "2006-06-26T19:06:00Z";
// CBERS 2 (28057) is high over the default station then (its pass runs from 19:00:00 to 19:13:25
// UTC); its element set as the verification file gives it.
const QStringList cbersElements{
    QStringLiteral("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836"),
    QStringLiteral("2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550")};
constexpr long tarn1BaseHz = 437345000;
// The FT-817 is tuned this much below the downlink, so that the tones come out of its audio
// around 1500 Hz.
constexpr int radioToneOffsetHz = 1500;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The recording as gqrx names it: its start time and rate come from the name.
QString gqrxName(const QString &startIso)
{
    const QDateTime start = QDateTime::fromString(startIso, Qt::ISODate).toUTC();
    return QStringLiteral("gqrx_%1_%2_437345000_250000_fc.raw")
        .arg(start.toString(QStringLiteral("yyyyMMdd")), start.toString(QStringLiteral("HHmmss")));
}

// A working folder with the recording, the element set, the settings and the password.
struct StationFolder
{
    QTemporaryDir dir;
    QString work = dir.filePath(QStringLiteral("work"));
    QString settings = dir.filePath(QStringLiteral("station.ini"));
    QString status = dir.filePath(QStringLiteral("status.json"));
    QString passwordFile = dir.filePath(QStringLiteral("password.txt"));
    QString recording;

    bool prepare(const IqPassRecording &pass, const QStringList &settingsLines)
    {
        recording = dir.filePath(gqrxName(QString::fromLatin1(passStart)));
        return QDir().mkpath(work + QStringLiteral("/tle")) &&
               pass.write(recording, QStringLiteral("cf32")) &&
               writeFile(work + QStringLiteral("/tle/manual.txt"),
                         cbersElements.join('\n').toLatin1() + '\n') &&
               writeFile(settings, settingsLines.join('\n').toUtf8() + '\n') &&
               writeFile(passwordFile,
                         QString::fromUtf8(StandInServer::password).toLocal8Bit() + '\n');
    }
};

// Settings of a station that replays the pass for TARN-1 with CBERS 2's orbit, the element sets'
// address refusing at once (so the set in tle/manual.txt is used); stationLines and sdrLines join
// their groups, and further groups may follow.
QStringList passSettings(const QStringList &stationLines = {}, const QStringList &sdrLines = {})
{
    return QStringList{QStringLiteral("[Station]"), QStringLiteral("source=none")} + stationLines +
           QStringList{QStringLiteral("[Misc]"),
                       QStringLiteral("satelliteIndex=0"),
                       QStringLiteral("[Tracking]"),
                       QStringLiteral("satelliteId=28057"),
                       QStringLiteral("catalogueUrl=https://127.0.0.1:9/active.txt"),
                       QStringLiteral("[SDR]"),
                       QStringLiteral("DF=%1").arg(signalOffsetHz)} +
           sdrLines;
}

// The tool as a process: the test's event loop runs while it waits, so the servers answer.
struct StationProcess : CliProcess
{
    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("TARNGND_PASSWORD"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TARN_CLI), QStringList{QStringLiteral("station")} + arguments);
    }
};

// The status file as it stands; empty when it cannot be read.
QJsonObject statusFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

// Reads the status file whenever it may have changed: every reading must be one whole JSON
// object.
struct StatusReader
{
    QString path;
    QTimer timer;
    QStringList unreadable;
    QList<QJsonObject> seen; // each distinct content once

    explicit StatusReader(QString file) : path(std::move(file))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { read(); });
        timer.start(5);
    }
    void read()
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (!document.isObject()) {
            unreadable << QString::fromUtf8(bytes);
            return;
        }
        if (seen.isEmpty() || seen.last() != document.object())
            seen << document.object();
    }
};

// The frequencies the radio received on while it followed the satellite. The FT-817 is set up at
// the start at the satellite's base frequency (switched on for it, then off again); while it
// follows the satellite its clarifier carries the Doppler shift.
QStringList trackedFrequencies(const DeviceSimulator &radio)
{
    static const QRegularExpression vfo(QStringLiteral("^frequency (\\d+) Hz$"));
    static const QRegularExpression clarifier(QStringLiteral("^clarifier (-?\\d+) Hz$"));
    const QStringList log = radio.log();
    const int followingFrom = log.indexOf(QStringLiteral("power off")) + 1;
    qint64 vfoHz = 0;
    QStringList frequencies;
    for (int i = 0; followingFrom > 0 && i < log.size(); ++i) {
        if (const QRegularExpressionMatch match = vfo.match(log[i]); match.hasMatch())
            vfoHz = match.captured(1).toLongLong();
        const QRegularExpressionMatch match = clarifier.match(log[i]);
        if (match.hasMatch() && i >= followingFrom)
            frequencies << QString::number(vfoHz + match.captured(1).toLongLong());
    }
    return frequencies;
}

} // namespace

class StationCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QProcess::ExitStatus>(); }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("speed without replay")
            << QStringList{"--speed", "10"} << "--speed goes with --replay";
        QTest::newRow("negative seconds")
            << QStringList{"--seconds", "-1"} << "--seconds takes a positive number";
        QTest::newRow("argument") << QStringList{"extra"} << "unexpected argument \"extra\"";
        QTest::newRow("password option")
            << QStringList{"--password", "x"} << "Unknown option 'password'.";
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CliRun run = runCli("station", arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("tarngnd-cli station: " + error), qPrintable(run.err));
        QVERIFY2(run.err.contains("Usage:\n  station [--settings FILE]"), qPrintable(run.err));
    }

    void refusesSettingsItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: no file at all
        QTest::addColumn<QString>("message");     // after "FILE: "
        QTest::newRow("missing") << QByteArray() << "no such settings file";
        QTest::newRow("unknown source")
            << QByteArray("[Station]\nsource=floppy\n") << "Station/source is not usable";
        QTest::newRow("latitude") << QByteArray("[Tracking]\nstationLat=north\n")
                                  << "Tracking/stationLat is \"north\"";
        QTest::newRow("satellite")
            << QByteArray("[Misc]\nsatelliteIndex=7\n") << "Misc/satelliteIndex is 7";
        QTest::newRow("switch") << QByteArray("[Station]\ncontrolRadio=maybe\n")
                                << "Station/controlRadio is \"maybe\"";
        QTest::newRow("radio without port")
            << QByteArray("[Station]\ncontrolRadio=true\n[Radio]\nCOMPort=\n")
            << "Radio/COMPort names no port";
        QTest::newRow("receiver") << QByteArray("[Receiver]\ndecision=hard\n")
                                  << "Receiver/decision is \"hard\"";
        QTest::newRow("catalogue over http")
            << QByteArray("[Tracking]\ncatalogueUrl=http://example.org/a.txt\n")
            << "Tracking/catalogueUrl is \"http://example.org/a.txt\", not an https:// address";
    }

    void refusesSettingsItCannotUse()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("station.ini"));
        if (!contents.isEmpty())
            QVERIFY(writeFile(settings, contents));
        const CliRun run =
            runCli("station", {"--settings", settings, "--workdir",
                               dir.filePath(QStringLiteral("work")), "--seconds", "30"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("tarngnd-cli station: " + settings + ": " + message),
                 qPrintable(run.err));
        // Nothing was started: no work folder was made.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("work"))));
    }

    // The pass goes through the SDR receiver at its real pace; the packet reaches the stand-in
    // server, and the radio is tuned to the Doppler-corrected frequency of the recording's own
    // time, then switched off as the station stops.
    void replayUploadsAndTunesTheRadio()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        SimulatorPorts ports;
        const std::unique_ptr<DeviceSimulator> radio =
            DeviceSimulator::create(QStringLiteral("ft817"), ports.path(QStringLiteral("radio")));
        QVERIFY(radio && radio->isReady());
        // Some noise after the packet, so that the tracking loop tunes the radio a few times.
        const IqPassRecording pass("ra128", 12500, 0.6, DownlinkFrames::packet(3, 128, 42), 3);
        StationFolder folder;
        QVERIFY(folder.prepare(
            pass, passSettings({"controlRadio=true"}) +
                      QStringList{"[Radio]", "model=FT-817", "COMPort=" + radio->portPath(),
                                  "baudRate=4800", "shouldRadioTurnOn=true", "[Upload]",
                                  QStringLiteral("username=") + StandInServer::username,
                                  "automaticUploadFrequency=1"}));

        StatusReader status(folder.status);
        StationProcess station;
        station.start({"--settings", folder.settings, "--workdir", folder.work, "--replay",
                       folder.recording, "--status-file", folder.status, "--password-file",
                       folder.passwordFile, "--api", standIn.server.apiBase().toString(),
                       "--ca-cert", standIn.authority.caPath()});
        const CliRun &run = station.wait();
        status.read();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        const QString packetHex = QString::fromLatin1(pass.packet.toHex().toUpper());
        QStringList decoded;
        for (const QJsonObject &row : jsonRows(run.out))
            decoded << row.value("decoded").toString();
        QVERIFY2(decoded.contains(packetHex), qPrintable(run.err));
        QStringList accepted;
        for (const QJsonObject &object : standIn.server.acceptedPackets())
            accepted << object.value("packet").toString();
        QVERIFY2(accepted.contains(packetHex), qPrintable(run.err));
        QVERIFY(readQueueFiles(folder.work + "/pending_uploads").lines.isEmpty());

        // The frequencies tracking gives over the recording's time, a second apart.
        const CliRun track =
            runCli("track", {"--tle", folder.work + "/tle/manual.txt", "--norad", "28057",
                             "--start", QString::fromLatin1(passStart), "--count", "20", "--base",
                             QString::number(tarn1BaseHz)});
        QCOMPARE(track.exitCode, 0);
        double lowest = 1e12;
        double highest = 0;
        for (const QJsonObject &sample : jsonRows(track.out)) {
            lowest = std::min(lowest, sample.value("downlink_hz").toDouble());
            highest = std::max(highest, sample.value("downlink_hz").toDouble());
        }
        const QStringList tuned = trackedFrequencies(*radio);
        QVERIFY2(!tuned.isEmpty(), qPrintable(radio->log().join('\n')));
        for (const QString &tunedHz : tuned) {
            // Within 10 Hz of the Doppler-corrected downlink of the recording's time.
            const double hz = tunedHz.toDouble() + radioToneOffsetHz;
            QVERIFY2(hz >= lowest - 10 && hz <= highest + 10,
                     qPrintable(QStringLiteral("%1 Hz, not within %2 .. %3 Hz; tuned %4")
                                    .arg(hz, 0, 'f', 0)
                                    .arg(lowest, 0, 'f', 0)
                                    .arg(highest, 0, 'f', 0)
                                    .arg(tuned.join(' '))));
            QVERIFY(std::abs(hz - tarn1BaseHz) > 1000);
        }
        // Switched off as the station stopped, after the last frequency.
        QTRY_COMPARE_WITH_TIMEOUT(radio->log().last(), QStringLiteral("power off"), 10000);

        QVERIFY2(status.unreadable.isEmpty(), qPrintable(status.unreadable.join("\n---\n")));
        QVERIFY(status.seen.size() >= 2);
        const QJsonObject last = status.seen.last();
        QCOMPARE(last.value("state").toString(), QStringLiteral("stopped"));
        QCOMPARE(last.value("source").toObject().value("state").toString(),
                 QStringLiteral("finished"));
        // Back on sync frames once the packet's time-out has passed in the trailing noise.
        QCOMPARE(last.value("packet_length").toInt(), 70);
        QCOMPARE(last.value("data_rate").toInt(), 1250);
        QVERIFY(last.value("packets_received").toInt() >= 2);
        QCOMPARE(last.value("radio").toObject().value("model").toString(),
                 QStringLiteral("FT-817"));
        // The radio's frequency in the status is the last one tuned (the FT-817 takes 10 Hz steps).
        QVERIFY(std::abs(last.value("radio").toObject().value("frequency_hz").toDouble() -
                         tuned.last().toDouble()) <= 10);
        QCOMPARE(last.value("upload").toObject().value("pending").toInt(), 0);
        const QJsonObject tracking = last.value("tracking").toObject();
        QVERIFY(tracking.value("elevation").toDouble() > 10);
        QVERIFY(tracking.value("doppler_hz").isDouble());
    }

    // SIGTERM while the pass plays: the station stops at once with status 0, the packet it took
    // stays in the upload queue (no password: nothing is uploaded), and the recording it was
    // writing is closed and replays to the same packet.
    void sigtermInTheMiddleLosesNothing()
    {
        const IqPassRecording pass("ra128", 12500, 0.6, DownlinkFrames::packet(3, 128, 7), 60);
        StationFolder folder;
        QVERIFY(folder.prepare(pass, passSettings({}, {"record=true"})));
        StationProcess station;
        station.start({"--settings", folder.settings, "--workdir", folder.work, "--replay",
                       folder.recording, "--status-file", folder.status});
        const QString packetHex = QString::fromLatin1(pass.packet.toHex().toUpper());
        QTRY_VERIFY_WITH_TIMEOUT((station.run.out += station.process.readAllStandardOutput())
                                     .contains(packetHex.toLatin1()),
                                 60000);
        QVERIFY(station.process.state() == QProcess::Running);
        ::kill(static_cast<pid_t>(station.process.processId()), SIGTERM);
        const CliRun &run = station.wait(60000);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        const QueueFiles queue = readQueueFiles(folder.work + "/pending_uploads");
        QVERIFY(queue.broken.isEmpty());
        QVERIFY2(queue.lines.contains("tarn1|" + packetHex), qPrintable(queue.lines.join('\n')));

        const QStringList metas =
            QDir(folder.work + "/recordings").entryList({QStringLiteral("*.sigmf-meta")});
        QCOMPARE(metas.size(), 1);
        const CliRun replay =
            runCli("demod", {folder.work + "/recordings/" + metas.first(), "--satellite", "tarn1",
                             "--df", QString::number(signalOffsetHz), "--workdir",
                             folder.dir.filePath(QStringLiteral("replay"))});
        QVERIFY2(replay.exitCode == 0, qPrintable(replay.err));
        QVERIFY2(replay.out.contains(packetHex.toLatin1()), qPrintable(replay.err));

        const QJsonObject status = statusFile(folder.status);
        QCOMPARE(status.value("state").toString(), QStringLiteral("stopped"));
        QCOMPARE(status.value("upload").toObject().value("state").toString(),
                 QStringLiteral("no password"));
        QVERIFY(status.value("upload").toObject().value("pending").toInt() >= 1);
    }

    // SIGHUP reads the settings file again: a usable change takes effect (the status file says
    // so at once), a file that cannot be used is reported and the station runs on as it was.
    void sighupReadsTheSettingsAgain()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("station.ini"));
        const QString statusPath = dir.filePath(QStringLiteral("status.json"));
        const QByteArray common = "[Station]\nsource=none\n[Tracking]\n"
                                  "catalogueUrl=https://127.0.0.1:9/active.txt\n";
        QVERIFY(writeFile(settings, common + "[Misc]\nsatelliteIndex=0\n"));
        StationProcess station;
        station.start({"--settings", settings, "--workdir", dir.filePath(QStringLiteral("work")),
                       "--status-file", statusPath, "--seconds", "120"});
        const auto statusSatellite = [&statusPath] {
            return statusFile(statusPath).value("satellite").toString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(statusSatellite(), QStringLiteral("TARN-1"), 60000);

        QVERIFY(writeFile(settings, common + "[Misc]\nsatelliteIndex=2\n"));
        ::kill(static_cast<pid_t>(station.process.processId()), SIGHUP);
        QTRY_COMPARE_WITH_TIMEOUT(statusSatellite(), QStringLiteral("HUX-1"), 60000);

        QVERIFY(writeFile(settings, common + "[Misc]\nsatelliteIndex=9\n"));
        ::kill(static_cast<pid_t>(station.process.processId()), SIGHUP);
        QTRY_VERIFY_WITH_TIMEOUT(
            (station.run.err += QString::fromLocal8Bit(station.process.readAllStandardError()))
                .contains("The settings were not read again: " + settings +
                          ": Misc/satelliteIndex is 9"),
            60000);
        QCOMPARE(station.process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(station.process.processId()), SIGTERM);
        QCOMPARE(station.wait(60000).exitCode, 0);
        QCOMPARE(statusSatellite(), QStringLiteral("HUX-1"));
    }

    // A sound card by name as the source, live: a beacon played into a private sound server's
    // sink reaches the station through the sink's monitor.
    void soundCardByNameReceivesLive()
    {
        PulseAudioServer server;
        if (!server.problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no sound server: ") + server.problem()));
        server.keepSinkAwake();
        const QByteArray beacon = DownlinkFrames::packet(4, 128, 31);
        TxSettings settings;
        settings.output = TxOutput::Audio;
        settings.ebN0Db = 12;
        settings.leadSeconds = 0.5;
        settings.syncGapSeconds = 1.1; // past the next one-second block, wherever that falls
        settings.trailSeconds = 0.5;
        std::string error;
        const TxPlan plan =
            txPlan({{txModeByName("ao40short"), 1250, DownlinkFrames::toVector(beacon)}}, settings,
                   &error);
        QTemporaryDir dir;
        const QString wavPath = dir.filePath(QStringLiteral("pass.wav"));
        QVERIFY(
            txWriteWav(wavPath.toStdString(), txAudioSamples(txRender(plan, settings)), &error));
        const QString settingsPath = dir.filePath(QStringLiteral("station.ini"));
        const QString statusPath = dir.filePath(QStringLiteral("status.json"));
        QVERIFY(writeFile(settingsPath, "[Tracking]\ncatalogueUrl=https://127.0.0.1:9/a.txt\n"));

        StationProcess station;
        station.start({"--settings", settingsPath, "--source", "soundcard:vsink.monitor",
                       "--satellite", "tarn1", "--workdir", dir.filePath(QStringLiteral("work")),
                       "--status-file", statusPath, "--seconds", "120"});
        const auto sourceState = [&statusPath] {
            return statusFile(statusPath).value("source").toObject().value("state").toString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(sourceState(), QStringLiteral("running"), 60000);
        QProcess &player = server.play(wavPath);
        const QByteArray beaconHex = beacon.toHex().toUpper();
        QTRY_VERIFY_WITH_TIMEOUT(
            (station.run.out += station.process.readAllStandardOutput()).contains(beaconHex),
            60000);
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), QProcess::NotRunning, 30000);
        ::kill(static_cast<pid_t>(station.process.processId()), SIGTERM);
        const CliRun &run = station.wait(60000);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        bool fromTheSoundCard = false;
        for (const QJsonObject &row : jsonRows(run.out))
            fromTheSoundCard |= row.value("decoded").toString().toLatin1() == beaconHex &&
                                row.value("source").toString() == QLatin1String("Audio 1250 BPS");
        QVERIFY2(fromTheSoundCard, run.out.constData());
    }
};

QTEST_GUILESS_MAIN(StationCommandTest)
#include "tst_stationcommand.moc"
