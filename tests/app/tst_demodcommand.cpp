// `tarngnd-cli demod --iq` run as a process on recordings made by the test transmitter.

#include "clirun.h"
#include "decoderframes.h"
#include "fsktransmitter.h"
#include "txfiles.h"

#include <QtTest>

using namespace DownlinkFrames;

namespace {

CliRun runDemod(const QStringList &arguments)
{
    return runCli(QStringLiteral("demod"), arguments);
}

// One telemetry packet, RA 128 coded at 12500 bit/s after its sync frame, 1500 Hz off, with noise.
struct Recording
{
    TxPlan plan;
    QByteArray packet = DownlinkFrames::packet(3, 128, 42);
    TxSignal signal;

    Recording()
    {
        TxSettings settings;
        settings.ebN0Db = 12;
        settings.offsetHz = 1500;
        settings.dopplerHzPerSecond = 5;
        settings.syncGapSeconds = 0.6;
        std::string error;
        plan = txPlan({{txModeByName("ra128"), 12500, toVector(packet)}}, settings, &error);
        signal = txRender(plan, settings);
    }

    bool write(const QString &path, const QString &format) const
    {
        std::string error;
        if (format == QLatin1String("cf32")) {
            const std::vector<float> v = txIqF32Samples(signal);
            return txWriteRaw(path.toStdString(), v.data(), v.size() * sizeof(float), &error);
        }
        const std::vector<uint8_t> v = txIqU8Samples(signal);
        return txWriteRaw(path.toStdString(), v.data(), v.size(), &error);
    }
};

} // namespace

class DemodCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void receivesARecording_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("cu8") << QStringLiteral("cu8");
        QTest::newRow("cf32") << QStringLiteral("cf32");
    }

    void receivesARecording()
    {
        QFETCH(QString, format);
        QTemporaryDir folder;
        const Recording recording;
        const QString path = folder.filePath(QStringLiteral("pass.") + format);
        QVERIFY(recording.write(path, format));

        const CliRun run = runDemod({QStringLiteral("--iq"), path, QStringLiteral("--format"), format,
                                  QStringLiteral("--df"), QStringLiteral("1500"),
                                  QStringLiteral("--workdir"), folder.path(),
                                  QStringLiteral("--satellite"), QStringLiteral("tarnp"),
                                  QStringLiteral("--start"),
                                  QStringLiteral("2026-03-01T12:00:00Z")});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("type").toString(), QStringLiteral("TX Sync"));
        QCOMPARE(rows[1].value("source").toString(), QStringLiteral("SDR 12500 BPS"));
        QCOMPARE(rows[1].value("decoded").toString(), hex(recording.packet));
        // Stamped with the time its last bit was received in the pass (well inside a second).
        const TxBurst &coded = recording.plan.bursts[1];
        const double frameEnd = coded.endSeconds() - double(TX_TAIL_BITS) / coded.dataRate;
        const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(rows[1].value("timestamp").toString(),
                 start.addMSecs(qRound64(frameEnd * 1000)).toString(Qt::ISODate));

        const double seconds = recording.plan.durationSeconds;
        QVERIFY2(run.err.contains(QStringLiteral("samples: %1, seconds: %2, packets: 2, CPU seconds: ")
                                      .arg(qRound64(seconds * 250000))
                                      .arg(QString::number(seconds, 'f', 3))),
                 qPrintable(run.err));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("logs"))));
    }

    // A pass of four packets at four data rates; the second one's coded frame never comes, so the
    // receiver is sent back to sync frames only by the decoder's time-out, which must expire after
    // as much signal as it lasts for the third packet to be heard (after each packet the receiver
    // waits for another one of the same kind until the time-out, hence the gaps). Played twice,
    // alike.
    void replaysAPassAsOnTheAir()
    {
        QTemporaryDir folder;
        TxSettings settings;
        // No noise: in noise the receiver mistakes noise for the sync word now and then, and
        // what it then gathers can cover a real frame (measured in bench/).
        settings.offsetHz = -2000;
        settings.dopplerHzPerSecond = 8;
        settings.packetGapSeconds = 3;
        const QList<QByteArray> packets = {packet(3, 128, 11), packet(1, 128, 12),
                                           packet(2, 128, 13), packet(3, 128, 14)};
        std::string error;
        TxPlan plan = txPlan({{txModeByName("ao40short"), 12500, toVector(packets[0])},
                              {txModeByName("ra128"), 5000, toVector(packets[1])},
                              {txModeByName("ra128"), 25000, toVector(packets[2])},
                              {txModeByName("ao40short"), 1250, toVector(packets[3])}},
                             settings, &error);
        QVERIFY2(error.empty(), error.c_str());
        plan.bursts.erase(plan.bursts.begin() + 3);
        const std::vector<uint8_t> iq = txIqU8Samples(txRender(plan, settings));
        const QString path = folder.filePath(QStringLiteral("pass.cu8"));
        QVERIFY(txWriteRaw(path.toStdString(), iq.data(), iq.size(), &error));

        const QStringList arguments = {QStringLiteral("--iq"), path, QStringLiteral("--df"),
                                       QStringLiteral("-2000"), QStringLiteral("--workdir"),
                                       folder.path(), QStringLiteral("--satellite"),
                                       QStringLiteral("tarn1")};
        // Sync rows carry the time they were decoded, packets the time they were received.
        const auto receive = [&arguments] {
            const CliRun run = runDemod(arguments);
            QStringList received;
            for (const QJsonObject &row : jsonRows(run.out))
                received << row.value("source").toString() + QLatin1Char(' ')
                        + (row.value("type").toString() == QLatin1String("TX Sync")
                               ? QStringLiteral("sync")
                               : row.value("decoded").toString() + QLatin1Char(' ')
                                   + row.value("timestamp").toString());
            return qMakePair(run.exitCode, received);
        };
        const auto first = receive();
        QCOMPARE(first.first, 0);
        QCOMPARE(first.second.size(), 7);
        const QStringList expected = {"SDR 1250 BPS sync", "SDR 12500 BPS " + hex(packets[0]),
                                      "SDR 1250 BPS sync", "SDR 1250 BPS sync",
                                      "SDR 25000 BPS " + hex(packets[2]), "SDR 1250 BPS sync",
                                      "SDR 1250 BPS " + hex(packets[3])};
        for (int i = 0; i < expected.size(); i++)
            QVERIFY2(first.second[i].startsWith(expected[i]), qPrintable(first.second[i]));
        QCOMPARE(receive(), first);
    }

    void refusesBadInvocations_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("wav path") << QStringList{"--wav", "x.wav"} << 2 << "not available yet";
        QTest::newRow("no input") << QStringList{} << 2 << "no recording given";
        QTest::newRow("unknown format") << QStringList{"--iq", "x", "--format", "cs16"} << 2
                                        << "unknown format";
        QTest::newRow("bad start") << QStringList{"--iq", "x", "--start", "yesterday"} << 2
                                   << "ISO 8601";
        QTest::newRow("bad df") << QStringList{"--iq", "x", "--df", "12.5k"} << 2 << "--df";
        QTest::newRow("missing file") << QStringList{"--iq", "/nonexistent/pass.cu8"} << 1
                                      << "cannot read /nonexistent/pass.cu8";
    }

    void refusesBadInvocations()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const CliRun run = runDemod(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(DemodCommandTest)
#include "tst_demodcommand.moc"
