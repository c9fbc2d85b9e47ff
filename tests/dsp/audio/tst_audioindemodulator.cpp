// The sound card's demodulator on recordings made by the test transmitter: alone, fed in blocks
// of any size, and in its thread wired to the real packet decoder, whose packet lengths reach it
// between blocks; and recording what it demodulates as SigMF.

#include "audioindemodulator.h"
#include "audioindemodulatorthread.h"
#include "clirun.h"
#include "decoderchain.h"
#include "decoderframes.h"
#include "fec_test_random.h"
#include "fsktransmitter.h"
#include "messagecapture.h"
#include "packetdecoder.h"
#include "replaysettling.h"
#include "satellitechanger.h"
#include "txfiles.h"

#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>

namespace {

const QDateTime passStart = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
constexpr int blockSamples = 44100;

struct Recording
{
    TxPlan plan;
    std::vector<int16_t> samples;
};

Recording transmit(const std::vector<TxPacket> &packets, TxSettings settings)
{
    settings.output = TxOutput::Audio;
    std::string error;
    Recording r;
    r.plan = txPlan(packets, settings, &error);
    r.samples = txAudioSamples(txRender(r.plan, settings));
    // Whole seconds: only full ones are demodulated.
    r.samples.resize((r.samples.size() + blockSamples - 1) / blockSamples * blockSamples, 0);
    return r;
}

// Frames sent as they are, without sync frames, at 1250 bit/s.
Recording transmitRaw(const std::vector<std::vector<uint8_t>> &frames, double gapSeconds = 0.3)
{
    std::vector<TxPacket> packets;
    for (const auto &frame : frames)
        packets.push_back({txModeByName("raw"), TX_SYNC_FRAME_RATE, frame});
    TxSettings settings;
    settings.packetGapSeconds = gapSeconds;
    return transmit(packets, settings);
}

std::vector<std::vector<uint8_t>> randomFrames(int count, size_t bytes)
{
    std::mt19937 rng(static_cast<uint32_t>(count * 1000 + bytes));
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < count; i++)
        frames.push_back(random_bytes(rng, bytes));
    return frames;
}

QString hexOf(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()))
        .toHex()
        .toUpper();
}

QStringList framesOf(const TxPlan &plan)
{
    QStringList frames;
    for (const TxBurst &burst : plan.bursts)
        frames << hexOf(burst.frame);
    return frames;
}

// Milliseconds from the start of the recording to the end of a burst's last frame bit.
double frameEndMs(const TxBurst &burst)
{
    return (burst.endSeconds() - double(TX_TAIL_BITS) / burst.dataRate) * 1000;
}

// Feeds samples[from, to) in arrays of the given sizes (repeated), each handed over as the sampler
// does: a new array that the receiver frees.
void feed(const std::vector<int16_t> &samples, size_t from, size_t to, const QList<int> &sizes,
          const std::function<void(std::int16_t *, int)> &receive)
{
    for (int i = 0; from < to; i++) {
        const size_t count = std::min(to - from, size_t(sizes[i % sizes.size()]));
        auto *block = new std::int16_t[count];
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(from), count, block);
        receive(block, static_cast<int>(count));
        from += count;
    }
}

// Hands each block straight to the demodulator's slot, as a queued call would in its thread.
std::function<void(std::int16_t *, int)> slotOf(AudioInDemodulator &demodulator)
{
    return [&demodulator](std::int16_t *block, int count) {
        demodulator.demodulateSlot(block, count);
    };
}

// What a demodulator hands on: timestamp, source and packet, in order.
struct Packets
{
    explicit Packets(AudioInDemodulator *demodulator, QObject *context)
    {
        QObject::connect(demodulator, &AudioInDemodulator::dataReady, context,
                         [this](const QDateTime &time, const QString &source, const QString &hex) {
                             times << time;
                             sources << source;
                             hexes << hex;
                         });
    }
    QList<QDateTime> times;
    QStringList sources;
    QStringList hexes;
};

// The demodulator in its thread, wired to the real decoder, replayed on the signal's time: after
// each second of sound the packets are decoded and the decoder's packet length has reached the
// demodulator, as on the air.
struct Station
{
    Station()
    {
        folders.logs = folder.path() + QStringLiteral("/");
        folders.downloads = folders.logs;
        chain = std::make_unique<DecoderChain>(folders, satelliteChanger);
        receiver = std::make_unique<AudioInDemodulatorThread>(chain->decoder(), passStart);
        packets = std::make_unique<Packets>(receiver->demodulator(), &context);
        receiver->start();
        settle =
            settleReplay({receiver->demodulator()}, chain->decoder(),
                         {receiver.get(), receiver->demodulator()}, blockSamples, blockSamples);
    }

    void play(const std::vector<int16_t> &samples)
    {
        for (size_t at = 0; at < samples.size(); at += blockSamples) {
            feed(samples, at, std::min(samples.size(), at + blockSamples), {blockSamples},
                 [this](std::int16_t *block, int count) { receiver->demodulate(block, count); });
            settle();
        }
    }

    QTemporaryDir folder;
    WorkFolders folders;
    SatelliteChanger satelliteChanger;
    std::unique_ptr<DecoderChain> chain;
    QObject context;
    std::unique_ptr<AudioInDemodulatorThread> receiver;
    std::unique_ptr<Packets> packets;
    std::function<void()> settle;
};

} // namespace

class AudioInDemodulatorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerAudioTypes();
        qRegisterMetaType<SatelliteChanger::Satellites>("Satellites");
    }

    void packetsDoNotDependOnBlockSizes_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("seconds") << QList<int>{44100};
        QTest::newRow("one array") << QList<int>{INT_MAX};
        QTest::newRow("odd sizes") << QList<int>{7, 4411, 44101, 99991, 3, 1};
        QTest::newRow("single samples") << QList<int>{1};
    }

    // Three 64-byte packets (the length at start): the same packets with the same reception
    // times, that of each packet's last bit counted from the start of the recording.
    void packetsDoNotDependOnBlockSizes()
    {
        QFETCH(QList<int>, sizes);
        const Recording recording = transmitRaw(randomFrames(3, 64));
        AudioInDemodulator demodulator(64, passStart);
        Packets packets(&demodulator, &demodulator);
        feed(recording.samples, 0, recording.samples.size(), sizes, slotOf(demodulator));

        QCOMPARE(packets.hexes, framesOf(recording.plan));
        QCOMPARE(packets.sources,
                 QStringList({"Audio 1250 BPS", "Audio 1250 BPS", "Audio 1250 BPS"}));
        for (int i = 0; i < 3; i++) {
            const qint64 ms = passStart.msecsTo(packets.times[i]);
            const double expected = frameEndMs(recording.plan.bursts[size_t(i)]);
            QVERIFY2(std::abs(ms - expected) < 5,
                     qPrintable(QStringLiteral("%1 ms, sent %2 ms").arg(ms).arg(expected)));
        }
    }

    // A packet that ends within the first second comes out only with that second's last sample.
    void aSecondIsDemodulatedWhenFull()
    {
        const Recording recording = transmitRaw(randomFrames(1, 32));
        QVERIFY(recording.plan.durationSeconds < 1);
        const std::vector<int16_t> &samples = recording.samples;
        QCOMPARE(samples.size(), size_t(blockSamples));
        AudioInDemodulator demodulator(32, passStart);
        Packets packets(&demodulator, &demodulator);
        feed(samples, 0, blockSamples - 1, {blockSamples}, slotOf(demodulator));
        QVERIFY(packets.hexes.isEmpty());
        feed(samples, blockSamples - 1, blockSamples, {1}, slotOf(demodulator));
        QCOMPARE(packets.hexes, framesOf(recording.plan));
    }

    // Without a replay start the packets carry the time they were demodulated.
    void onTheAirPacketsCarryTheClock()
    {
        const Recording recording = transmitRaw(randomFrames(1, 64));
        AudioInDemodulator demodulator(64);
        Packets packets(&demodulator, &demodulator);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        feed(recording.samples, 0, recording.samples.size(), {blockSamples}, slotOf(demodulator));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(packets.times.size(), 1);
        QVERIFY(packets.times[0] >= before && packets.times[0] <= after);
        QCOMPARE(packets.times[0].timeSpec(), Qt::UTC);
    }

    void unusablePacketLengthsAreIgnored_data()
    {
        QTest::addColumn<long>("length");
        QTest::newRow("zero") << 0L;
        QTest::newRow("negative") << -70L;
        QTest::newRow("beyond int") << long(INT_MAX) + 1;
    }

    void unusablePacketLengthsAreIgnored()
    {
        QFETCH(long, length);
        MessageCapture messages;
        const Recording recording = transmitRaw(randomFrames(2, 64));
        AudioInDemodulator demodulator(64, passStart);
        Packets packets(&demodulator, &demodulator);
        demodulator.changeSettingsSlot(length);
        QCOMPARE(messages.warnings().size(), 1);
        feed(recording.samples, 0, recording.samples.size(), {blockSamples}, slotOf(demodulator));
        QCOMPARE(packets.hexes, framesOf(recording.plan));
    }

    void lengthChangesBetweenBlocks_data()
    {
        QTest::addColumn<double>("afterBoundary");
        QTest::addColumn<bool>("received");
        QTest::newRow("sync word ends after the boundary") << 0.02 << true;
        QTest::newRow("sync word ends before the boundary") << -0.02 << false;
    }

    // A sync frame announcing an AO-40 short frame: the decoder's new length (333 bytes) is
    // taken at the next one-second boundary, so the coded frame is received only when its sync
    // word ends after that boundary.
    void lengthChangesBetweenBlocks()
    {
        QFETCH(double, afterBoundary);
        QFETCH(bool, received);
        MessageCapture messages;
        std::mt19937 rng(7);
        const TxPacket packet{txModeByName("ao40short"), TX_SYNC_FRAME_RATE,
                              random_bytes(rng, 128)};
        TxSettings settings;
        std::string error;
        const TxPlan draft = txPlan({packet}, settings, &error);
        const double syncEnd = draft.bursts[0].endSeconds();
        const double syncWordDelay = draft.bursts[1].syncWordEndSeconds(settings.preambleBytes) -
                                     draft.bursts[1].startSeconds;
        settings.syncGapSeconds = std::ceil(syncEnd) + afterBoundary - syncWordDelay - syncEnd;
        const Recording recording = transmit({packet}, settings);

        Station station;
        station.play(recording.samples);
        const QStringList frames = framesOf(recording.plan);
        QCOMPARE(station.packets->hexes, received ? frames : QStringList(frames.first()));
    }

    // Blocks handed over faster than they are demodulated queue up and are demodulated in the
    // order given. (The decoder takes these 70-byte frames for damaged sync frames and keeps the
    // receivers at 70 bytes.)
    void queuedBlocksAreDemodulatedInOrder()
    {
        MessageCapture messages;
        const Recording recording = transmitRaw(randomFrames(4, 70));
        Station station;
        feed(recording.samples, 0, recording.samples.size(), {4409, 17, 31337},
             [&station](std::int16_t *block, int count) {
                 station.receiver->demodulate(block, count);
             });
        station.settle();
        QCOMPARE(station.packets->hexes, framesOf(recording.plan));
    }

    // Blocks still queued when the thread object goes are demodulated (and freed) first.
    void blocksQueuedAtTheEndAreNotLost()
    {
        MessageCapture messages;
        const Recording recording = transmitRaw(randomFrames(3, 70));
        Station station;
        feed(recording.samples, 0, recording.samples.size(), {4410},
             [&station](std::int16_t *block, int count) {
                 station.receiver->demodulate(block, count);
             });
        station.receiver.reset();
        QCoreApplication::sendPostedEvents(&station.context);
        QCOMPARE(station.packets->hexes, framesOf(recording.plan));
    }

    // The thread object stays in the thread that made it; its destructor stops the thread and
    // deletes the demodulator.
    void threadOwnsItsDemodulator()
    {
        auto station = std::make_unique<Station>();
        QPointer<AudioInDemodulator> demodulator = station->receiver->demodulator();
        QCOMPARE(demodulator->thread(), station->receiver.get());
        QCOMPARE(station->receiver->thread(), QThread::currentThread());
        QVERIFY(station->receiver->isRunning());
        station->receiver.reset();
        QVERIFY(demodulator.isNull());
    }

    // The blocks handed over while recording is on, as 16-bit samples at 44100 Hz with one
    // annotation per packet; the recording replays through `tarngnd-cli demod` to the same rows as
    // the sound itself.
    void recordsWhatItDemodulates()
    {
        Station station;
        QVERIFY(QDir::setCurrent(station.folder.path()));
        TxSettings settings;
        settings.ebN0Db = 12;
        settings.syncGapSeconds = 1.1;
        // A beacon the decoder makes a row of.
        const Recording pass =
            transmit({{txModeByName("ao40short"), 1250,
                       DownlinkFrames::toVector(DownlinkFrames::packet(4, 128, 31))}},
                     settings);
        QSignalSpy sizes(station.receiver.get(), &AudioInDemodulatorThread::recordingBytesChanged);
        station.receiver->setRecording(true);
        station.play(pass.samples);
        station.receiver->setRecording(false);
        QTRY_COMPARE(station.receiver->recordingBytes(), 0);
        QVERIFY(sizes.count() >= 2);
        QCOMPARE(station.packets->hexes.size(), 2);

        const QStringList metas =
            QDir(QStringLiteral("recordings")).entryList({QStringLiteral("*.sigmf-meta")});
        QCOMPARE(metas, QStringList{QStringLiteral("soundcard_20260301_120000.sigmf-meta")});
        const QString meta = QDir(QStringLiteral("recordings")).absoluteFilePath(metas.first());
        QFile data(meta.left(meta.size() - 4) + QStringLiteral("data"));
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray bytes = data.readAll();
        QCOMPARE(bytes.size(), int(pass.samples.size() * 2));
        for (size_t i = 0; i < pass.samples.size(); i += 997)
            QCOMPARE(qFromLittleEndian<qint16>(bytes.constData() + 2 * i), pass.samples[i]);
        QFile metaFile(meta);
        QVERIFY(metaFile.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(metaFile.readAll()).object();
        QCOMPARE(root.value("global").toObject().value("core:datatype").toString(),
                 QStringLiteral("ri16_le"));
        QCOMPARE(root.value("global").toObject().value("core:sample_rate").toDouble(), 44100.0);
        const QJsonArray annotations = root.value("annotations").toArray();
        QCOMPARE(annotations.size(), 2);
        const QStringList labels = {"TX Sync at 1250 bit/s", "AO40Short at 1250 bit/s"};
        for (int i = 0; i < 2; i++) {
            const QJsonObject a = annotations[i].toObject();
            QCOMPARE(a.value("core:label").toString(), labels[i]);
            const double end =
                a.value("core:sample_start").toDouble() + a.value("core:sample_count").toDouble();
            QVERIFY2(std::abs(passStart.msecsTo(station.packets->times[i]) - end * 1000 / 44100) <
                         2,
                     qPrintable(QString::number(end)));
        }

        const QString original = station.folder.filePath(QStringLiteral("pass.wav"));
        std::string error;
        QVERIFY(txWriteWav(original.toStdString(), pass.samples, &error));
        const QStringList common = {"--satellite", "tarn1", "--workdir", station.folder.path()};
        const CliRun fromSound = runCli(
            QStringLiteral("demod"),
            QStringList{"--wav", original, "--start", passStart.toString(Qt::ISODate)} + common);
        const CliRun fromRecording = runCli(QStringLiteral("demod"), QStringList{meta} + common);
        QCOMPARE(fromSound.exitCode, 0);
        QCOMPARE(fromRecording.exitCode, 0);
        QCOMPARE(jsonRows(fromSound.out).size(), 2);
        QCOMPARE(receivedRows(fromRecording.out), receivedRows(fromSound.out));
    }
};

QTEST_GUILESS_MAIN(AudioInDemodulatorTest)
#include "tst_audioindemodulator.moc"
