// `tarngnd-cli demod FILE` on recordings in the layouts other station tools write, made from the
// test transmitter's signal and converted with sox inside the test: the same packets, stamped
// from the recording's own start time, with the frequency correction its centre frequency gives.

#include "clirun.h"
#include "iqpassrecording.h"
#include "satellitechanger.h"

#include <QtTest>

using namespace DownlinkFrames;

namespace {

// The start time every recording claims. Each expected packet timestamp is this plus the packet's
// offset into the recording, rounded to the millisecond.
const QDateTime passStart(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
// This is also the correction the I/Q rows expect the tool to report. centreFrequency() places the
// satellite's base frequency this many hertz above the centre.
constexpr int signalOffsetHz = 1500; // of IqPassRecording

// Converts with sox; the arguments before and after the input file.
bool sox(const QStringList &input, const QString &inputPath, const QStringList &output)
{
    // -D turns off sox's automatic dithering, so the conversion adds no noise of its own to the
    // samples.
    QProcess process;
    process.start(QStringLiteral("sox"),
                  QStringList{QStringLiteral("-D")} + input + QStringList{inputPath} + output);
    // A run longer than a minute or a nonzero exit counts as failure. Its standard error is
    // logged, and the caller builds an empty Fixture, which the test rejects at once.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << "sox failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}

const QStringList rawFloatIq = {"-t", "raw", "-e", "floating-point", "-b", "32",
                                "-c", "2",   "-r", "250000"};

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opens and every byte is written; a short write gives false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Rewrites the 32-bit size of a WAV file's data chunk.
bool setWavDataSize(const QString &path, quint32 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Only the first 4096 bytes are searched, and the first "data" match is taken as the chunk
    // tag.
    const QByteArray head = file.read(4096);
    const int at = head.indexOf("data");
    // The size word follows the 4-byte tag, so the seek lands 4 bytes past the match.
    if (at < 0 || !file.seek(at + 4))
        return false;
    QByteArray le(4, '\0');
    // For example, 0xFFFFFFFF becomes ff ff ff ff and 0 becomes four zero bytes.
    qToLittleEndian(size, le.data());
    return file.write(le) == 4;
}

// value in little-endian order, in bytes bytes.
QByteArray littleEndian(quint32 value, int bytes)
{
    // Lowest byte first, and bytes above the count are dropped: littleEndian(0x12345678, 2) yields
    // 78 56.
    QByteArray le;
    for (int i = 0; i < bytes; ++i)
        le += static_cast<char>(value >> (8 * i) & 0xff);
    return le;
}

// The 44-byte header of a 16-bit PCM WAV file.
QByteArray wavHeader(quint16 channels, quint32 rate, quint32 dataBytes)
{
    // The fields in order are the RIFF size (36 plus the data), a 16-byte fmt chunk, format 1
    // (PCM), channels, rate, byte rate, block align, 16 bits and the data size. For wavHeader(1,
    // 4000, 8000) this gives a RIFF size of 8036, a byte rate of 8000, a block align of 2, and 44
    // bytes in all.
    return "RIFF" + littleEndian(36 + dataBytes, 4) + "WAVEfmt " + littleEndian(16, 4) +
           littleEndian(1, 2) + littleEndian(channels, 2) + littleEndian(rate, 4) +
           littleEndian(rate * channels * 2, 4) + littleEndian(channels * 2u, 2) +
           littleEndian(16, 2) + "data" + littleEndian(dataBytes, 4);
}

// The centre frequency at which the satellite's signal lies signalOffsetHz above the centre.
qint64 centreFrequency()
{
    // Subtracting the offset puts the signal 1500 Hz above the centre. From that, --df auto must
    // derive and report "frequency correction: 1500 Hz".
    return qint64(SatelliteInfo::baseFrequencyHz(SatelliteChanger::Satellites::TARNP)) -
           signalOffsetHz;
}

// SigMF metadata with the given datatype and rate, one capture, and no annotations.
QByteArray sigmfMeta(const QString &datatype, double rate)
{
    // The "other:ignored" key holds an object outside the core namespace; the tool must pass over
    // it and still replay.
    QJsonObject global{{"core:datatype", datatype},
                       {"core:sample_rate", rate},
                       {"core:version", "1.0.0"},
                       {"other:ignored", QJsonObject{{"a", 1}}}};
    // A single capture from sample 0. It carries the centre frequency and the start with
    // milliseconds, from which the tool takes its start time and, with --df auto, its correction.
    QJsonObject capture{{"core:sample_start", 0},
                        {"core:frequency", double(centreFrequency())},
                        {"core:datetime", passStart.toString(Qt::ISODateWithMs)}};
    return QJsonDocument(QJsonObject{{"global", global},
                                     {"captures", QJsonArray{capture}},
                                     {"annotations", QJsonArray{}}})
        .toJson();
}

// One packet heard by the sound card after its sync frame, with noise.
struct SoundPass
{
    // Kept so the test can find when the packet's burst, bursts[1], ends and from that the
    // expected timestamp.
    TxPlan plan;
    // The test compares the tool's decoded hex with this packet.
    QByteArray packet = DownlinkFrames::packet(4, 128, 31);
    // The rendered 16-bit sound. The FLAC row writes it to a WAV before converting it.
    std::vector<int16_t> samples;

    // Constructing renders the whole pass. The test builds one instance to write the recording and
    // another whose plan and packet give the expected values.
    SoundPass()
    {
        TxSettings settings;
        // Sound output, with noise at an Eb/N0 of 12 dB.
        settings.output = TxOutput::Audio;
        settings.ebN0Db = 12;
        settings.syncGapSeconds = 1.1; // the coded frame starts after the next second boundary
        std::string error;
        // One ao40short burst at 1250 bit/s carrying the packet. The test reads the packet's burst
        // as bursts[1] and expects a "TX Sync" row before it.
        plan = txPlan({{txModeByName("ao40short"), 1250, toVector(packet)}}, settings, &error);
        samples = txAudioSamples(txRender(plan, settings));
    }
};

// A recording written into folder, with the arguments that replay it.
struct Fixture
{
    // An empty path marks a recording that could not be built.
    QString path;
    QStringList arguments;
};

using FixtureMaker = std::function<Fixture(const QTemporaryDir &folder)>;

// Writes IqPassRecording's cf32 samples to rawName, then converts them with sox into fileName,
// with output as the output options. When both names match, the raw file is itself the recording.
// Any failure gives an empty Fixture.
Fixture iqFixture(const QTemporaryDir &folder, const QString &rawName, const QStringList &output,
                  const QString &fileName, const QStringList &arguments)
{
    const QString raw = folder.filePath(rawName);
    if (!IqPassRecording().write(raw, QStringLiteral("cf32")))
        return {};
    const QString path = folder.filePath(fileName);
    // sox receives rawFloatIq before the raw path, and output followed by the target path after
    // it.
    if (path != raw && !sox(rawFloatIq, raw, output + QStringList{path}))
        return {};
    return {path, arguments};
}

} // namespace

// Registered so QTest can hold a maker in a data column.
Q_DECLARE_METATYPE(FixtureMaker)

class DemodRecordingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Set in this process before any row, so every runCli child inherits the zone.
    void initTestCase()
    {
        // The SDR++ name holds local time: the test fixes the zone the tool runs in.
        qputenv("TZ", "Europe/Vienna");
    }

    // Each row's maker builds a recording in its own temporary folder. iq selects the I/Q or the
    // sound expectations.
    void replaysRecordingsOfOtherTools_data()
    {
        QTest::addColumn<FixtureMaker>("make");
        QTest::addColumn<bool>("iq");
        QTest::addColumn<QString>("told"); // a line the tool must say on standard error

        // sox resamples the 250000 S/s source to 1024000 as headerless 16-bit pairs. The tool must
        // take that rate from the metadata to replay at the right speed.
        QTest::newRow("SigMF ci16_le at 1024000 S/s")
            << FixtureMaker([](const QTemporaryDir &folder) {
                   const QString meta = folder.filePath(QStringLiteral("pass.sigmf-meta"));
                   if (!writeBytes(meta, sigmfMeta(QStringLiteral("ci16_le"), 1024000)))
                       return Fixture{};
                   return iqFixture(
                       folder, "pass.cf32",
                       {"-t", "raw", "-e", "signed-integer", "-b", "16", "-r", "1024000"},
                       "pass.sigmf-data", {"--df", "auto"});
               })
            << true << "start: 2026-03-01T12:00:00.000Z, from the SigMF metadata";
        // No --start is given, so the start comes only from the local time in the SDR++ name, read
        // through TZ; the centre frequency also comes from the name.
        QTest::newRow("2-channel int16 WAV at 2048000 S/s named by SDR++")
            << FixtureMaker([](const QTemporaryDir &folder) {
                   // 13:00:00 in Vienna on 1 March is 12:00:00 UTC.
                   const QString name = QStringLiteral("baseband_%1Hz_13-00-00_01-03-2026.wav")
                                            .arg(centreFrequency());
                   return iqFixture(folder, "pass.cf32",
                                    {"-e", "signed-integer", "-b", "16", "-r", "2048000"}, name,
                                    {"--df", "auto"});
               })
            << true
            << "centre frequency: " + QString::number(centreFrequency()) +
                   " Hz, from the file name (SDR++)";
        // The raw name is also the fixture name, so no sox step runs. The tool must take the rate
        // and centre frequency from the name.
        QTest::newRow("gqrx raw cf32 at 250000 S/s")
            << FixtureMaker([](const QTemporaryDir &folder) {
                   const QString name = QStringLiteral("gqrx_20260301_120000_%1_250000_fc.raw")
                                            .arg(centreFrequency());
                   return iqFixture(folder, name, {}, name, {"--df", "auto"});
               })
            << true << "recording: gqrx raw cf32_le, 250000 samples/s, I/Q";
        // A sound recording rather than I/Q. sox resamples to 48000 Hz in two channels, the start
        // is given with --start, and the tool must report resampling to 44100.
        QTest::newRow("FLAC sound at 48000 Hz") << FixtureMaker([](const QTemporaryDir &folder) {
            const QString wav = folder.filePath(QStringLiteral("sound.wav"));
            std::string error;
            if (!txWriteWav(wav.toStdString(), SoundPass().samples, &error))
                return Fixture{};
            const QString flac = folder.filePath(QStringLiteral("pass.flac"));
            if (!sox({}, wav, {"-r", "48000", "-c", "2", flac}))
                return Fixture{};
            return Fixture{flac, {"--start", passStart.toString(Qt::ISODate)}};
        }) << false << "recording: FLAC, 2 channel(s), 48000 samples/s, sound, resampled to 44100";
        // The start and centre frequency of other station tools' "auxi" chunk, whose size word
        // says 4 GiB: only its 36 bytes are read (the whole declared size was once allocated).
        QTest::newRow("WAV with an auxi chunk of a declared 4 GiB")
            << FixtureMaker([](const QTemporaryDir &folder) {
                   // A plain 16-bit WAV at the source rate, to which the auxi chunk is appended.
                   Fixture fixture =
                       iqFixture(folder, "pass.cf32", {"-e", "signed-integer", "-b", "16"},
                                 "pass.wav", {"--df", "auto"});
                   // The declared size is 0xFFFFFF00, while only 36 bytes follow: 2 rounds of 8
                   // words of 2 bytes make 32, plus 4 for the frequency.
                   QByteArray auxi = "auxi" + littleEndian(0xFFFFFF00u, 4);
                   for (int round = 0; round < 2; ++round) { // start, then stop
                       for (int word : {2026, 3, 0, 1, 12, 0, 0, 0})
                           auxi += littleEndian(quint32(word), 2);
                   }
                   auxi += littleEndian(quint32(centreFrequency()), 4);
                   QFile file(fixture.path);
                   // Append mode places the chunk after the samples sox wrote.
                   if (!file.open(QIODevice::Append) || file.write(auxi) != auxi.size())
                       return Fixture{};
                   return fixture;
               })
            << true << "start: 2026-03-01T12:00:00.000Z, from the auxi chunk";
        // Written by a tool that never closed the file (the size it would have patched in).
        for (const quint32 size : {0u, 0xFFFFFFFFu}) {
            // The same text names the row and appears in the expected warning.
            const QString text = size == 0 ? QStringLiteral("0") : QStringLiteral("0xFFFFFFFF");
            QTest::addRow("WAV with a data size of %s", qPrintable(text))
                << FixtureMaker([size](const QTemporaryDir &folder) {
                       // This WAV has no auxi chunk, so the correction and the start come from the
                       // arguments.
                       Fixture fixture = iqFixture(
                           folder, "pass.cf32", {"-e", "signed-integer", "-b", "16"}, "cut.wav",
                           {"--df", "1500", "--start", passStart.toString(Qt::ISODate)});
                       // Overwrites the size sox wrote with the row's value.
                       if (!setWavDataSize(fixture.path, size))
                           return Fixture{};
                       return fixture;
                   })
                << true
                << "warning: the data size is " + text +
                       " (the recording was not closed): reading to the end of the file";
        }
    }

    void replaysRecordingsOfOtherTools()
    {
        QFETCH(FixtureMaker, make);
        QFETCH(bool, iq);
        QFETCH(QString, told);
        // The fresh folder holds the recording and also serves as the tool's workdir.
        QTemporaryDir folder;
        const Fixture fixture = make(folder);
        QVERIFY(!fixture.path.isEmpty());

        // tarnp is the satellite whose base frequency centreFrequency() used.
        const CliRun run =
            runCli(QStringLiteral("demod"),
                   QStringList{fixture.path} + fixture.arguments +
                       QStringList{"--workdir", folder.path(), "--satellite", "tarnp"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(told), qPrintable(run.err));
        const QList<QJsonObject> rows = jsonRows(run.out);
        // Exactly two JSON rows are expected: the sync frame, then the packet.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("type").toString(), QStringLiteral("TX Sync"));

        double received = 0;
        QByteArray packet;
        if (iq) {
            // A default IqPassRecording carries the same packet and timing as the one written by
            // iqFixture.
            const IqPassRecording recording;
            // The correction is either derived by the tool under --df auto or passed as 1500 by
            // the row itself.
            QVERIFY2(run.err.contains(QStringLiteral("frequency correction: 1500 Hz")) ||
                         fixture.arguments.contains(QStringLiteral("1500")),
                     qPrintable(run.err));
            QCOMPARE(rows[1].value("source").toString(), QStringLiteral("SDR 12500 BPS"));
            received = recording.packetReceivedSeconds();
            packet = recording.packet;
        } else {
            const SoundPass sound;
            QCOMPARE(rows[1].value("source").toString(), QStringLiteral("Audio 1250 BPS"));
            // The end of the packet's burst, in seconds from the recording's start.
            received = IqPassRecording::frameEndSeconds(sound.plan.bursts[1]);
            packet = sound.packet;
        }
        QCOMPARE(rows[1].value("decoded").toString(), hex(packet));
        // Whole seconds are compared: the packet must not end right at one.
        QVERIFY(received - std::floor(received) > 0.02 && received - std::floor(received) < 0.98);
        QCOMPARE(rows[1].value("timestamp").toString(),
                 passStart.addMSecs(qRound64(received * 1000)).toString(Qt::ISODate));
    }

    void refusesWhatItCannotReplay_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<qint64>("sampleBytes"); // > 0: the samples, zeros in a sparse file
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        // Each row writes contents to fileName, optionally extends it with zeros, and names a part
        // of the reason expected on standard error.
        QTest::newRow("unsupported datatype")
            << "pass.sigmf-meta" << sigmfMeta(QStringLiteral("ci32_be"), 250000) << qint64(0)
            << QStringList{} << "unsupported datatype \"ci32_be\"";
        // sampleBytes is 0, so no pass.sigmf-data is written beside the metadata.
        QTest::newRow("metadata without data")
            << "pass.sigmf-meta" << sigmfMeta(QStringLiteral("cu8"), 250000) << qint64(0)
            << QStringList{} << "pass.sigmf-data is missing";
        // The JSON is cut off after its first key.
        QTest::newRow("metadata that is not JSON")
            << "pass.sigmf-meta" << QByteArray("{\"global\": ") << qint64(0) << QStringList{}
            << "the metadata is not a JSON object";
        QTest::newRow("metadata without a rate")
            << "pass.sigmf-meta" << QByteArray("{\"global\": {\"core:datatype\": \"cu8\"}}")
            << qint64(0) << QStringList{} << "no core:sample_rate";
        // 1000 bytes of 0x55 match no format the tool probes for.
        QTest::newRow("unknown contents")
            << "pass.bin" << QByteArray(1000, '\x55') << qint64(0) << QStringList{}
            << "not a recording this tool recognises";
        QTest::newRow("headerless without a rate")
            << "pass.bin" << QByteArray(1000, '\x55') << qint64(0)
            << QStringList{"--format", "cs16"} << "headerless samples need their rate";
        // Headerless samples carry no centre frequency, so there is nothing to correct against.
        QTest::newRow("automatic correction without a centre frequency")
            << "pass.bin" << QByteArray(1000, '\x55') << qint64(0)
            << QStringList{"--format", "cs8", "--rate", "250000", "--df", "auto"}
            << "--df auto needs the recording's centre frequency";
        // Rates and lengths no receiver records: refused before anything is replayed, where they
        // once set the tool resampling for days or overflowed its block sizes.
        const QString iqRate = QStringLiteral("is not one of an I/Q recording (1000 to 100000000");
        QTest::newRow("SigMF rate of 1e308")
            << "pass.sigmf-meta" << sigmfMeta(QStringLiteral("cu8"), 1e308) << qint64(500000)
            << QStringList{} << "a sample rate of 1e+308 samples/s " + iqRate;
        // As cu8, 500000 bytes hold 250000 samples; the refusal must come from the rate alone.
        QTest::newRow("SigMF rate of 3 over 500 kB")
            << "pass.sigmf-meta" << sigmfMeta(QStringLiteral("cu8"), 3) << qint64(500000)
            << QStringList{} << "a sample rate of 3 samples/s " + iqRate;
        QTest::newRow("headerless I/Q at 200 MS/s")
            << "pass.bin" << QByteArray(1000, '\x55') << qint64(0)
            << QStringList{"--format", "cs8", "--rate", "2e8"}
            << "a sample rate of 200000000 samples/s " + iqRate;
        // 8044 bytes is the 44-byte header plus 8000 bytes of zero data.
        QTest::newRow("sound at 4000 Hz")
            << "pass.wav" << wavHeader(1, 4000, 8000) << qint64(8044) << QStringList{}
            << "a sample rate of 4000 samples/s is not one of a sound recording (8000 to 768000";
        QTest::newRow("sound at 1 MHz")
            << "pass.wav" << wavHeader(1, 1000000, 8000) << qint64(8044) << QStringList{}
            << "a sample rate of 1000000 samples/s is not one of a sound recording";
        // As cu8, 2 × 2 × 1000 × 86400 = 345600000 bytes make 172800000 samples. At 1000 S/s that
        // is 172800 s, or 48.0 hours.
        QTest::newRow("I/Q lasting two days")
            << "pass.bin" << QByteArray(2, '\x80') << qint64(2 * 2 * 1000 * 86400)
            << QStringList{"--format", "cu8", "--rate", "1000"}
            << "172800000 samples at 1000 samples/s last 48.0 hours, longer than the day a "
               "replay takes";
    }

    // Exit status 1 with the reason, and nothing written.
    void refusesWhatItCannotReplay()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(qint64, sampleBytes);
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        QVERIFY(writeBytes(path, contents));
        // For SigMF, the samples go into pass.sigmf-data beside the metadata; otherwise the
        // recording itself is lengthened.
        if (sampleBytes > 0) {
            QFile samples(path.endsWith(".sigmf-meta")
                              ? folder.filePath(QStringLiteral("pass.sigmf-data"))
                              : path);
            // resize extends with zeros, so no sample data has to be written.
            QVERIFY(samples.open(QIODevice::ReadWrite) && samples.resize(sampleBytes));
        }
        // The workdir is a subfolder that does not yet exist.
        const CliRun run = runCli(
            QStringLiteral("demod"),
            QStringList{path, "--workdir", folder.filePath(QStringLiteral("work"))} + arguments);
        // Status 1 marks a recording that cannot be read, unlike status 2 for a bad invocation.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("tarngnd-cli demod: cannot read %1: ").arg(path)),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // The refusal must come before the tool creates its workdir.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("work"))));
    }

    void refusesBadInvocations_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // None of these files exist; the arguments must be refused before any file is opened.
        QTest::newRow("two files") << QStringList{"a.wav", "b.wav"} << "unexpected argument";
        QTest::newRow("a file and --iq")
            << QStringList{"a.wav", "--iq", "b"} << "give one recording";
        QTest::newRow("unknown format") << QStringList{"a", "--format", "cs4"}
                                        << "unknown format \"cs4\" (cu8, cs8, cs16 or cf32)";
        QTest::newRow("bad rate") << QStringList{"a", "--rate", "-5"} << "--rate";
        QTest::newRow("bad df") << QStringList{"a", "--df", "automatic"} << "or auto";
        QTest::newRow("rate for a wav")
            << QStringList{"--wav", "a.wav", "--rate", "48000"} << "--iq recordings only";
    }

    void refusesBadInvocations()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // No workdir or files are prepared, since nothing should be read.
        const CliRun run = runCli(QStringLiteral("demod"), arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(DemodRecordingsTest)
#include "tst_demodrecordings.moc"
