// `tarngnd-cli demod` run as a process on recordings made by the test transmitter: IQ recordings
// (--iq) and sound-card WAV files (--wav).

#include "clirun.h"
#include "decoderframes.h"
#include "fsktransmitter.h"
#include "iqpassrecording.h"
#include "queuefiles.h"
#include "txfiles.h"

#include <QtTest>

using namespace DownlinkFrames;

namespace {

CliRun runDemod(const QStringList &arguments)
{
    return runCli(QStringLiteral("demod"), arguments);
}

// One sync frame (announcing an AO-40 short frame at 1250 bit/s) as the sound card hears it.
struct SyncFrameSound
{
    TxPlan plan;
    std::vector<int16_t> samples;
    QByteArray frame = toByteArray(txSyncFrame(1250, 1));

    SyncFrameSound()
    {
        TxSettings settings;
        settings.output = TxOutput::Audio;
        std::string error;
        plan = txPlan({{txModeByName("raw"), 1250, toVector(frame)}}, settings, &error);
        samples = txAudioSamples(txRender(plan, settings));
    }

    QString row() const { return QStringLiteral("Audio 1250 BPS TX Sync ") + hex(frame); }
};

// A WAV file made by hand: the RIFF/WAVE header, then the chunks as given.
QByteArray le(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; i++)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray chunk(const char *id, const QByteArray &body, qint64 declaredSize = -1)
{
    QByteArray out =
        QByteArray(id, 4) + le(quint32(declaredSize < 0 ? body.size() : declaredSize), 4) + body;
    if (body.size() % 2 != 0)
        out.append('\0'); // pad byte
    return out;
}

QByteArray fmtChunk(int format, int channels, int rate, int bits, const QByteArray &extra = {})
{
    const int blockAlign = channels * bits / 8;
    return chunk("fmt ", le(quint32(format), 2) + le(quint32(channels), 2) + le(quint32(rate), 4) +
                             le(quint32(rate * blockAlign), 4) + le(quint32(blockAlign), 2) +
                             le(quint32(bits), 2) + extra);
}

// WAVE_FORMAT_EXTENSIBLE naming PCM as its sub-format.
QByteArray extensibleFmtChunk()
{
    const QByteArray pcmGuid = QByteArray::fromHex("0100000000001000800000aa00389b71");
    return fmtChunk(0xFFFE, 1, 44100, 16, le(22, 2) + le(16, 2) + le(4, 4) + pcmGuid);
}

QByteArray pcmBytes(const std::vector<int16_t> &samples)
{
    QByteArray out;
    for (const int16_t s : samples)
        out += le(static_cast<uint16_t>(s), 2);
    return out;
}

QByteArray wavFile(const QByteArray &chunks)
{
    return "RIFF" + le(quint32(4 + chunks.size()), 4) + "WAVE" + chunks;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The JSON rows reduced to source, type and decoded bytes.
QStringList rowSummaries(const QByteArray &out)
{
    QStringList rows;
    for (const QJsonObject &row : jsonRows(out))
        rows << row.value("source").toString() + QLatin1Char(' ') + row.value("type").toString() +
                    QLatin1Char(' ') + row.value("decoded").toString();
    return rows;
}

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
        const IqPassRecording recording;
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
        const double frameEnd = recording.packetReceivedSeconds();
        const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(rows[1].value("timestamp").toString(),
                 start.addMSecs(qRound64(frameEnd * 1000)).toString(Qt::ISODate));

        const double seconds = recording.plan.durationSeconds;
        QVERIFY2(run.err.contains(QStringLiteral("samples: %1, seconds: %2, packets: 2, CPU seconds: ")
                                      .arg(qRound64(seconds * 250000))
                                      .arg(QString::number(seconds, 'f', 3))),
                 qPrintable(run.err));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("logs"))));
        QCOMPARE(readQueueFiles(folder.filePath(QStringLiteral("pending_uploads"))).lines,
                 QStringList{QStringLiteral("tarnp|") + hex(recording.packet)});
    }

    // Every data rate a sync frame can announce, with a short frame, which at the high rates the
    // receiver hands over well after the frame's own time-out would have ended.
    void receivesEveryDataRate_data()
    {
        QTest::addColumn<int>("dataRate");
        for (int rate : {500, 1250, 2500, 5000, 12500, 25000, 50000, 125000})
            QTest::newRow(qPrintable(QString::number(rate))) << rate;
    }

    void receivesEveryDataRate()
    {
        QFETCH(int, dataRate);
        QTemporaryDir folder;
        // The coded frame starts just after the buffer in which the sync frame ends.
        const IqPassRecording recording("ao40short", dataRate, 0.3);
        const QString path = folder.filePath(QStringLiteral("pass.cu8"));
        QVERIFY(recording.write(path, QStringLiteral("cu8")));

        const CliRun run = runDemod({QStringLiteral("--iq"), path, QStringLiteral("--df"),
                                     QStringLiteral("1500"), QStringLiteral("--workdir"),
                                     folder.path(), QStringLiteral("--satellite"),
                                     QStringLiteral("hux1")});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value("source").toString(), QStringLiteral("SDR %1 BPS").arg(dataRate));
        QCOMPARE(rows[1].value("decoded").toString(), hex(recording.packet));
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

    // A pass heard by the sound card: two beacons and a telemetry packet, each an AO-40 short
    // frame at 1250 bit/s after its sync frame, with noise. Packets carry the time their last bit
    // was received, counted from --start.
    void receivesASoundCardRecording()
    {
        QTemporaryDir folder;
        TxSettings settings;
        settings.output = TxOutput::Audio;
        settings.ebN0Db = 10;
        settings.offsetHz = 40; // the radio's tuning error
        // The receiver takes a new packet length at the next one-second boundary: each frame
        // must begin after the boundary that follows the frame before it.
        settings.syncGapSeconds = 1.1;
        settings.packetGapSeconds = 1.1;
        const QList<QByteArray> packets = {packet(4, 128, 21), packet(4, 128, 22),
                                           packet(3, 128, 23)};
        std::vector<TxPacket> sent;
        for (const QByteArray &p : packets)
            sent.push_back({txModeByName("ao40short"), 1250, toVector(p)});
        std::string error;
        const TxPlan plan = txPlan(sent, settings, &error);
        QVERIFY2(error.empty(), error.c_str());
        const std::vector<int16_t> samples = txAudioSamples(txRender(plan, settings));
        const QString path = folder.filePath(QStringLiteral("pass.wav"));
        QVERIFY(txWriteWav(path.toStdString(), samples, &error));

        const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        const CliRun run =
            runDemod({QStringLiteral("--wav"), path, QStringLiteral("--workdir"), folder.path(),
                      QStringLiteral("--satellite"), QStringLiteral("tarn1"),
                      QStringLiteral("--start"), start.toString(Qt::ISODate)});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> rows = jsonRows(run.out);
        QCOMPARE(rows.size(), 6);
        for (int i = 0; i < 3; i++) {
            const QJsonObject &sync = rows[2 * i];
            const QJsonObject &row = rows[2 * i + 1];
            QCOMPARE(sync.value("type").toString(), QStringLiteral("TX Sync"));
            QCOMPARE(row.value("source").toString(), QStringLiteral("Audio 1250 BPS"));
            QCOMPARE(row.value("encoding").toString(), QStringLiteral("AO40Short"));
            QCOMPARE(row.value("decoded").toString(), hex(packets[i]));
            // The timestamps have whole seconds: the frame must not end right at one.
            const TxBurst &coded = plan.bursts[size_t(2 * i + 1)];
            const double frameEnd = IqPassRecording::frameEndSeconds(coded);
            const double fraction = frameEnd - std::floor(frameEnd);
            QVERIFY(fraction > 0.02 && fraction < 0.98);
            QCOMPARE(row.value("timestamp").toString(),
                     start.addMSecs(qRound64(frameEnd * 1000)).toString(Qt::ISODate));
        }
        const double seconds = samples.size() / 44100.0;
        QVERIFY2(
            run.err.contains(QStringLiteral("samples: %1, seconds: %2, packets: 6, CPU seconds: ")
                                 .arg(samples.size())
                                 .arg(QString::number(seconds, 'f', 3))),
            qPrintable(run.err));
    }

    // A weak pass, through the SDR path and the sound card: the soft-decision receiver gives
    // every row the standard receiver gives (sync rows by source and type, packets by source,
    // bytes and the time they were received), and more; its summary counts the candidates the
    // FEC refused; a second replay gives the same.
    void softReceiverRowsAreASupersetOfTheStandardOnes_data()
    {
        QTest::addColumn<bool>("soundCard");
        QTest::newRow("SDR") << false;
        QTest::newRow("sound card") << true;
    }

    void softReceiverRowsAreASupersetOfTheStandardOnes()
    {
        QFETCH(bool, soundCard);
        QTemporaryDir folder;
        TxSettings settings;
        settings.output = soundCard ? TxOutput::Audio : TxOutput::Iq;
        settings.ebN0Db = 7.5;
        settings.seed = 77;
        // A new length or rate is taken at the next buffer or one-second block.
        settings.syncGapSeconds = soundCard ? 1.1 : 0.6;
        settings.packetGapSeconds = soundCard ? 1.1 : 0.6;
        std::vector<TxPacket> sent;
        for (int i = 0; i < 10; i++) {
            const bool ra = !soundCard && i % 2 == 1;
            sent.push_back({txModeByName(ra ? "ra128" : "ao40short"), ra ? 12500 : 1250,
                            toVector(packet(3, 128, quint32(40 + i)))});
        }
        std::string error;
        const TxPlan plan = txPlan(sent, settings, &error);
        QVERIFY2(error.empty(), error.c_str());
        const TxSignal signal = txRender(plan, settings);
        const QString path =
            folder.filePath(soundCard ? QStringLiteral("pass.wav") : QStringLiteral("pass.cu8"));
        if (soundCard) {
            QVERIFY(txWriteWav(path.toStdString(), txAudioSamples(signal), &error));
        } else {
            const std::vector<uint8_t> iq = txIqU8Samples(signal);
            QVERIFY(txWriteRaw(path.toStdString(), iq.data(), iq.size(), &error));
        }

        const auto receive = [&](const QString &receiver, int *refused) {
            const CliRun run = runDemod(
                {soundCard ? QStringLiteral("--wav") : QStringLiteral("--iq"), path,
                 QStringLiteral("--workdir"), folder.path(), QStringLiteral("--satellite"),
                 QStringLiteral("tarn1"), QStringLiteral("--start"),
                 QStringLiteral("2026-03-01T12:00:00Z"), QStringLiteral("--receiver"), receiver});
            [&] { QCOMPARE(run.exitCode, 0); }();
            const QRegularExpression summary(QStringLiteral("candidates refused: (\\d+)"));
            const QRegularExpressionMatch match = summary.match(run.err);
            *refused = match.hasMatch() ? match.captured(1).toInt() : -1;
            QSet<QString> rows;
            for (const QJsonObject &row : jsonRows(run.out))
                rows << row.value("source").toString() + QLatin1Char(' ') +
                            (row.value("type").toString().contains(QLatin1String("Sync"))
                                 ? row.value("type").toString()
                                 : row.value("decoded").toString() + QLatin1Char(' ') +
                                       row.value("timestamp").toString());
            return rows;
        };
        int refusedByStandard = 0, refusedBySoft = 0;
        const QSet<QString> standard = receive(QStringLiteral("standard"), &refusedByStandard);
        const QSet<QString> soft = receive(QStringLiteral("soft"), &refusedBySoft);
        QVERIFY2(soft.contains(standard),
                 qPrintable(QStringList((standard - soft).values()).join('\n')));
        QVERIFY2(soft.size() > standard.size(), qPrintable(QString::number(soft.size())));
        QCOMPARE(refusedByStandard, -1);
        QVERIFY(refusedBySoft >= 0);
        // A replay is deterministic with either receiver.
        int refusedAgain = 0;
        QCOMPARE(receive(QStringLiteral("soft"), &refusedAgain), soft);
        QCOMPARE(refusedAgain, refusedBySoft);
    }

    // Without --start the recording is taken to end when the file was last written.
    void soundCardRecordingEndsAtItsModificationTime()
    {
        QTemporaryDir folder;
        const SyncFrameSound sound;
        const QString path = folder.filePath(QStringLiteral("pass.wav"));
        std::string error;
        QVERIFY(txWriteWav(path.toStdString(), sound.samples, &error));
        const QDateTime written(QDate(2026, 3, 1), QTime(12, 0, 10, 500), Qt::UTC);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();

        const CliRun run =
            runDemod({QStringLiteral("--wav"), path, QStringLiteral("--workdir"), folder.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(rowSummaries(run.out), QStringList{sound.row()});
        // The packets file holds the frame's reception time.
        const TxBurst &burst = sound.plan.bursts[0];
        const double frameEnd = IqPassRecording::frameEndSeconds(burst);
        const QDateTime received =
            written.addMSecs(qRound64((frameEnd - sound.samples.size() / 44100.0) * 1000));
        QFile packetsFile(folder.filePath(QStringLiteral("logs/startup_packets.txt")));
        QVERIFY(packetsFile.open(QIODevice::ReadOnly));
        const QByteArray line = packetsFile.readLine();
        QVERIFY2(line.startsWith("Timestamp: " + received.toString(Qt::ISODate).toLatin1()),
                 line.constData());
    }

    void acceptsWavLayouts_data()
    {
        const SyncFrameSound sound;
        const QByteArray pcm = pcmBytes(sound.samples);
        const QByteArray fmt = fmtChunk(1, 1, 44100, 16);
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("plain") << wavFile(fmt + chunk("data", pcm));
        QTest::newRow("odd-sized chunk before the data") << wavFile(
            fmt + chunk("LIST", QByteArray("INFOISFT\x05\0\0\0sox!\0", 17)) + chunk("data", pcm));
        QTest::newRow("chunks after the data")
            << wavFile(fmt + chunk("data", pcm) + chunk("cue ", QByteArray(25, 'x')));
        QTest::newRow("extensible header") << wavFile(extensibleFmtChunk() + chunk("data", pcm));
        QTest::newRow("half a sample at the end")
            << wavFile(fmt + chunk("data", pcm + QByteArray(1, '\x7f')));
    }

    // The same sound in each layout gives its one sync frame.
    void acceptsWavLayouts()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("layout.wav"));
        QVERIFY(writeFile(path, file));
        const CliRun run =
            runDemod({QStringLiteral("--wav"), path, QStringLiteral("--workdir"), folder.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(rowSummaries(run.out), QStringList{SyncFrameSound().row()});
    }

    void refusesOtherSoundFiles_data()
    {
        const QByteArray sound(8820, '\0');
        const QByteArray data = chunk("data", sound);
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "not a RIFF/WAVE file";
        QTest::newRow("not RIFF") << QByteArray("ID3\x04 some mp3 bytes") << "not a RIFF/WAVE file";
        QTest::newRow("RIFF, not WAVE")
            << QByteArray("RIFF\x04\0\0\0AVI ") << "not a RIFF/WAVE file";
        QTest::newRow("stereo") << wavFile(fmtChunk(1, 2, 44100, 16) + data) << "2 channels";
        QTest::newRow("48 kHz") << wavFile(fmtChunk(1, 1, 48000, 16) + data)
                                << "a sample rate of 48000 Hz";
        QTest::newRow("8-bit") << wavFile(fmtChunk(1, 1, 44100, 8) + data) << "8-bit samples";
        QTest::newRow("24-bit") << wavFile(fmtChunk(1, 1, 44100, 24) + data) << "24-bit samples";
        QTest::newRow("float") << wavFile(fmtChunk(3, 1, 44100, 32) + data)
                               << "floating-point samples";
        QTest::newRow("A-law") << wavFile(fmtChunk(6, 1, 44100, 8) + data) << "format code 6";
        QTest::newRow("short fmt chunk")
            << wavFile(chunk("fmt ", le(1, 2) + le(1, 2) + le(44100, 4)) + data)
            << "\"fmt \" chunk is too short";
        QTest::newRow("no fmt chunk") << wavFile(data) << "no \"fmt \" chunk";
        QTest::newRow("no data chunk") << wavFile(fmtChunk(1, 1, 44100, 16)) << "no \"data\" chunk";
        QTest::newRow("data cut short")
            << wavFile(fmtChunk(1, 1, 44100, 16) + chunk("data", sound, 88200))
            << "the \"data\" chunk is cut short: 8820 of 88200 bytes present";
    }

    // Refused with the reason, before anything is written; the sound-card format says what is
    // wanted.
    void refusesOtherSoundFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("other.wav"));
        QVERIFY(writeFile(path, file));
        const CliRun run = runDemod({QStringLiteral("--wav"), path, QStringLiteral("--workdir"),
                                     folder.filePath(QStringLiteral("work"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.startsWith(QStringLiteral("tarngnd-cli demod: cannot read %1: ").arg(path)),
            qPrintable(run.err));
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("work"))));
    }

    void refusesBadInvocations_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no input") << QStringList{} << 2 << "give one recording";
        QTest::newRow("two inputs")
            << QStringList{"--iq", "x", "--wav", "y.wav"} << 2 << "give one recording";
        QTest::newRow("df for a wav")
            << QStringList{"--wav", "x.wav", "--df", "100"} << 2 << "--iq recordings only";
        QTest::newRow("format for a wav")
            << QStringList{"--wav", "x.wav", "--format", "cu8"} << 2 << "--iq recordings only";
        QTest::newRow("unknown format") << QStringList{"--iq", "x", "--format", "cs16"} << 2
                                        << "unknown format";
        QTest::newRow("bad start") << QStringList{"--iq", "x", "--start", "yesterday"} << 2
                                   << "ISO 8601";
        QTest::newRow("bad df") << QStringList{"--iq", "x", "--df", "12.5k"} << 2 << "--df";
        QTest::newRow("bad receiver") << QStringList{"--iq", "x", "--receiver", "hard"} << 2
                                      << "--receiver takes standard or soft, not \"hard\"";
        QTest::newRow("missing file") << QStringList{"--iq", "/nonexistent/pass.cu8"} << 1
                                      << "cannot read /nonexistent/pass.cu8";
        QTest::newRow("missing wav") << QStringList{"--wav", "/nonexistent/pass.wav"} << 1
                                     << "cannot read /nonexistent/pass.wav";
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
