// The RTL-SDR receiver through its real threads, with recordings played through the library's
// callback: packets at every data rate through the real packet decoder, the rules for taking a
// new data rate and Doppler correction at buffer boundaries, stopping and the unplugged dongle,
// and recording a session as SigMF.

#include "clirun.h"
#include "decoderchain.h"
#include "downlinkcheck.h"
#include "fec_test_random.h"
#include "fsktransmitter.h"
#include "iqpassrecording.h"
#include "messagecapture.h"
#include "packetdecoder.h"
#include "receiverkind.h"
#include "replaysettling.h"
#include "satellitechanger.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "sdrworker.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <random>

namespace {

// A replay ends once all its samples are demodulated: under the sanitizers on a loaded machine
// that takes many times longer than the recording's own length.
constexpr int replayEndMs = 120000;

const QDateTime passStart = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
constexpr double bufferSeconds = 131072.0 / TX_IQ_SAMPLE_RATE;

struct Transmission
{
    QByteArray iq;
    TxPlan plan;
    std::vector<uint8_t> packet;
};

// One packet as the satellite sends it, its coded frame starting `afterBoundary` seconds after
// the first buffer boundary following the sync frame.
Transmission transmit(const char *modeName, int rate, TxSettings settings, double afterBoundary)
{
    const TxModeInfo *mode = txModeByName(modeName);
    std::mt19937 rng(static_cast<uint32_t>(rate));
    Transmission t;
    t.packet = random_bytes(rng, static_cast<size_t>(mode->dataBytes));
    std::string error;
    const double syncEnd = txPlan({{mode, rate, t.packet}}, settings, &error).bursts[0].endSeconds();
    settings.syncGapSeconds = std::ceil(syncEnd / bufferSeconds) * bufferSeconds + afterBoundary
        - syncEnd;
    t.plan = txPlan({{mode, rate, t.packet}}, settings, &error);
    const std::vector<uint8_t> bytes = txIqU8Samples(txRender(t.plan, settings));
    t.iq = QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
    return t;
}

std::vector<uint8_t> bytesOf(const QString &hex)
{
    const QByteArray b = QByteArray::fromHex(hex.toLatin1());
    return std::vector<uint8_t>(b.begin(), b.end());
}

QString hexOf(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()))
        .toHex()
        .toUpper();
}

// The receiver over a replayed recording, with the real decoder in its thread.
struct Station
{
    explicit Station(const QByteArray &iq, SdrReplayBackend::AtEnd atEnd, int devices = 1)
    {
        QStringList names;
        for (int i = 0; i < devices; i++)
            names << QStringLiteral("Replay dongle %1").arg(i);
        folders.logs = folder.path() + QStringLiteral("/");
        folders.downloads = folders.logs;
        chain = std::make_unique<DecoderChain>(folders, satelliteChanger);
        backend = std::make_shared<SdrReplayBackend>(iq, names, atEnd, passStart);
        backend->setAfterReading([this] { finished = true; });
        receiver = std::make_unique<SDRThread>(chain->decoder(), backend);
        receiver->start();
        receiver->refreshSdrDevices();
    }
    ~Station()
    {
        receiver.reset();
        chain.reset();
    }

    // Returns once the SDR thread has run everything queued to its worker so far; a read in
    // progress must end first.
    void drainWorkerThread()
    {
        QObject probe;
        probe.moveToThread(receiver.get());
        QMetaObject::invokeMethod(&probe, [] {}, Qt::BlockingQueuedConnection);
        probe.moveToThread(nullptr);
    }

    // Every buffer's packets are decoded and answered before the next buffer.
    void settle() { backend->setAfterEachBuffer(settleAfterEachBuffer(receiver.get(), chain->decoder(),
                                                  SDRWorker::readBufferSamples, FSK_SDR_SAMPLE_RATE)); }

    QTemporaryDir folder;
    WorkFolders folders;
    SatelliteChanger satelliteChanger;
    std::unique_ptr<DecoderChain> chain;
    std::shared_ptr<SdrReplayBackend> backend;
    std::unique_ptr<SDRThread> receiver;
    std::atomic<bool> finished{false};
};

} // namespace

class SdrThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<SatelliteChanger::Satellites>("Satellites");
    }

    // The coded frame at every data rate, starting 0.02 s after the first buffer boundary that
    // follows its sync frame; and one whose sync word ends before that boundary, which is lost:
    // the receiver takes the announced rate only from the next buffer on.
    void codedFramesFromTheNextBufferOn_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("afterBoundary"); // start of the coded frame, seconds
        QTest::addColumn<bool>("received");
        const char *modes[] = {"ao40short", "ao40", "ra128", "ra256", "ra512", "ra1024", "ra2048",
                               "ra2048"};
        for (size_t i = 0; i < txDataRates().size(); i++)
            QTest::addRow("%d bit/s", txDataRates()[i])
                << QString::fromLatin1(modes[i]) << txDataRates()[i] << 0.02 << true;
        // Preamble and sync word last 144 bits, 11.5 ms: they end 38.5 ms before the boundary.
        QTest::newRow("12500 bit/s, sync word before the boundary")
            << QStringLiteral("ra512") << 12500 << -0.05 << false;
    }

    // Sync frame at 1250 bit/s, then the coded frame at the announced rate, with noise, a known
    // 3000 Hz offset corrected by the given DF and a small uncorrected Doppler drift.
    void codedFramesFromTheNextBufferOn()
    {
        QFETCH(QString, mode);
        QFETCH(int, rate);
        QFETCH(double, afterBoundary);
        QFETCH(bool, received);
        TxSettings settings;
        settings.ebN0Db = 12;
        settings.offsetHz = 3020;
        settings.dopplerHzPerSecond = 10;
        settings.seed = static_cast<uint64_t>(rate);
        const Transmission t = transmit(qPrintable(mode), rate, settings, afterBoundary);
        Station station(t.iq, SdrReplayBackend::AtEnd::Finish);
        station.settle();
        QSignalSpy frames(station.receiver.get(), &SDRThread::decodablePacketReceivedSignal);

        station.receiver->startReading(0, 0, 0, 3000.0f, false);
        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);

        QCOMPARE(frames.count(), received ? 2 : 1);
        QCOMPARE(frames[0].at(1).toString(), QStringLiteral("SDR 1250 BPS"));
        int announcedRate = 0, announcedLength = 0;
        QVERIFY(readAnnouncement(bytesOf(frames[0].at(2).toString()), &announcedRate,
                                 &announcedLength));
        QCOMPARE(announcedRate, rate);
        // The rate changed at a buffer boundary, on the open device.
        QCOMPARE(station.backend->record().opens.load(), 1);
        QCOMPARE(station.backend->record().closes.load(), 1);
        if (!received)
            return;
        QCOMPARE(frames[1].at(1).toString(), QStringLiteral("SDR %1 BPS").arg(rate));
        const std::vector<uint8_t> coded = bytesOf(frames[1].at(2).toString());
        QCOMPARE(decodeFrame(txModeByName(qPrintable(mode))->mode, coded), t.packet);
        // Reception times follow the sample position from the start of the recording.
        const TxBurst &burst = t.plan.bursts[1];
        const double frameEnd = burst.endSeconds() - double(TX_TAIL_BITS) / rate;
        const qint64 ms = passStart.msecsTo(frames[1].at(0).toDateTime());
        QVERIFY2(std::abs(ms - frameEnd * 1000) < 5, qPrintable(QString::number(ms)));
    }

    // A sync frame announces RA256 at 12500 bit/s, its coded frame is lost, and the next sync
    // frame (AO-40 short at 1250 bit/s) comes while the receiver still listens at 12500 bit/s.
    // The standard receiver misses it and so the packet after it; the soft-decision receiver's
    // 1250 bit/s lane hears it, and the packet reaches the table. Either way every row is one
    // the satellite sent.
    void syncFrameWhileACodedFrameIsExpected_data()
    {
        QTest::addColumn<int>("receiver");
        QTest::addColumn<bool>("packetReceived");
        QTest::newRow("standard") << int(ReceiverKind::Standard) << false;
        QTest::newRow("soft decision") << int(ReceiverKind::SoftDecision) << true;
    }

    void syncFrameWhileACodedFrameIsExpected()
    {
        QFETCH(int, receiver);
        QFETCH(bool, packetReceived);
        TxSettings settings;
        settings.ebN0Db = 10;
        settings.packetGapSeconds = 0.1;
        std::mt19937 rng(31);
        const std::vector<uint8_t> lost = random_bytes(rng, 256);
        std::vector<uint8_t> packet = random_bytes(rng, 128);
        packet[0] = 3; // a telemetry packet of TARN-1
        std::string error;
        TxPlan plan = txPlan(
            {{txModeByName("ra256"), 12500, lost}, {txModeByName("ao40short"), 1250, packet}},
            settings, &error);
        QVERIFY2(error.empty(), error.c_str());
        plan.bursts.erase(plan.bursts.begin() + 1);
        const std::vector<uint8_t> bytes = txIqU8Samples(txRender(plan, settings));
        Station station(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())),
                        SdrReplayBackend::AtEnd::Finish);
        station.settle();
        QStringList rows;
        QObject context;
        connect(station.chain->decoder(), &PacketDecoder::newPacket, &context,
                [&rows](const QString &, const QString &source, const QString &type,
                        const QString &, const QString &, const QString &, const QString &decoded) {
                    rows << source + QLatin1Char(' ') +
                                (type.contains(QLatin1String("Sync")) ? type : decoded);
                });
        station.satelliteChanger.changeTo(SatelliteChanger::Satellites::TARN1);
        station.receiver->setReceiver(ReceiverKind(receiver));
        station.receiver->startReading(0, 0, 0, 0.0f, false);
        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
        QMetaObject::invokeMethod(
            station.chain->decoder(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents();
        QVERIFY2(!rows.isEmpty() && rows.first() == QStringLiteral("SDR 1250 BPS TX Sync"),
                 qPrintable(rows.join(QLatin1Char('\n'))));
        QCOMPARE(rows.contains(QStringLiteral("SDR 1250 BPS ") + hexOf(packet)), packetReceived);
        QCOMPARE(rows.size(), packetReceived ? 3 : 1);
    }

    void startOpensAndTunesTheChosenDevice_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("ppm");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("openIndex");
        QTest::addColumn<int>("ppmCalls"); // a zero correction is not set
        QTest::newRow("chosen device, tuned") << 1 << 0 << 42 << 1500 << 0 << 1;
        QTest::newRow("no correction") << 1 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("negative index: the first device") << 2 << -1 << 0 << 0 << 0 << 0;
        QTest::newRow("second device") << 2 << 1 << -7 << -2000 << 1 << 1;
    }
    void startOpensAndTunesTheChosenDevice()
    {
        QFETCH(int, devices);
        QFETCH(int, index);
        QFETCH(int, ppm);
        QFETCH(int, offset);
        QFETCH(int, openIndex);
        QFETCH(int, ppmCalls);
        Station station(QByteArray(262144, '\x80'), SdrReplayBackend::AtEnd::Finish, devices);
        station.receiver->newBaseFrequencySlot(145900000);

        station.receiver->startReading(index, ppm, offset, 0.0f, false);

        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
        const SdrReplayBackend::Record &record = station.backend->record();
        QCOMPARE(record.opens.load(), 1);
        QCOMPARE(record.openIndex.load(), openIndex);
        QCOMPARE(record.centerFrequency.load(), uint32_t(145900000 + offset));
        QCOMPARE(record.sampleRate.load(), 250000u);
        QCOMPARE(record.ppmCalls.load(), ppmCalls);
        QCOMPARE(record.ppm.load(), ppm);
    }

    void deviceListAppearsAfterConstruction()
    {
        Station station(QByteArray(), SdrReplayBackend::AtEnd::Finish, 2);
        station.receiver->devices()->setStringList({});
        QSignalSpy changed(station.receiver.get(), &SDRThread::sdrDevicesChanged);
        QVERIFY(changed.wait());
        QCOMPARE(station.receiver->devices()->stringList(),
                 QStringList({QStringLiteral("Replay dongle 0"), QStringLiteral("Replay dongle 1")}));
    }

    void indexBeyondTheListIsRefused()
    {
        Station station(QByteArray(), SdrReplayBackend::AtEnd::Finish, 2);
        QSignalSpy invalid(station.receiver.get(), &SDRThread::invalidSdrDeviceIndex);
        QSignalSpy started(station.receiver.get(), &SDRThread::startSignal);
        station.receiver->startReading(2, 0, 0, 100.0f, false);
        QCOMPARE(invalid.count(), 1);
        QCOMPARE(started.count(), 0);
        QVERIFY(!station.receiver->reading());
        QCOMPARE(station.receiver->dopplerFrequency(), 0);
    }

    void failingStartsCannotConnect_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<QString>("warning"); // the worker's, where it logs one
        QTest::newRow("negative index without devices")
            << 0 << -1 << false << QStringLiteral("Cannot connect to SDR");
        QTest::newRow("the device cannot be opened") << 1 << 0 << true << QString();
    }
    void failingStartsCannotConnect()
    {
        QFETCH(int, devices);
        QFETCH(int, index);
        QFETCH(bool, openFails);
        QFETCH(QString, warning);
        MessageCapture messages;
        Station station(QByteArray(), SdrReplayBackend::AtEnd::Finish, devices);
        station.backend->setOpenFails(openFails);
        QSignalSpy failed(station.receiver.get(), &SDRThread::cannotConnectToSDRSignal);

        station.receiver->startReading(index, 0, 0, 0.0f, false);

        QVERIFY(failed.wait());
        QVERIFY(!station.receiver->reading());
        // The worker logs right after it has signalled, in its own thread.
        if (!warning.isEmpty())
            QTRY_VERIFY(messages.warnings().contains(warning));
    }

    // The dongle delivers until the running cell is cleared; the next callback cancels the read
    // and the device is closed. A new start opens it again.
    void stopEndsReadingAndClosesTheDevice()
    {
        MessageCapture messages;
        Station station(QByteArray(), SdrReplayBackend::AtEnd::Idle);
        QSignalSpy disconnected(station.receiver.get(), &SDRThread::sdrDisconnected);
        for (int round = 1; round <= 2; round++) {
            station.finished = false;
            const int buffersBefore = station.backend->record().buffers.load();
            station.receiver->startReading(0, 0, 0, 0.0f, false);
            QVERIFY(station.receiver->reading());
            QTRY_VERIFY(station.backend->record().buffers.load() > buffersBefore + 3);
            station.receiver->stopReading();
            QVERIFY(!station.receiver->reading());
            QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
            QTRY_COMPARE(station.backend->record().closes.load(), round);
            QCOMPARE(station.backend->record().opens.load(), round);
        }
        QTest::qWait(0);
        QCOMPARE(disconnected.count(), 0);
        QCOMPARE(messages.warnings(), QStringList());
    }

    // A stop right after the start, before the worker has taken the start, is not undone by it:
    // however far the worker got, the device is closed and reading has ended.
    void stopBeforeTheStartRunsIsKept()
    {
        Station station(QByteArray(), SdrReplayBackend::AtEnd::Idle);
        station.receiver->startReading(0, 0, 0, 0.0f, false);
        station.receiver->stopReading();
        station.drainWorkerThread();
        QVERIFY(station.backend->record().opens.load() <= 1);
        QCOMPARE(station.backend->record().closes.load(), station.backend->record().opens.load());
        QVERIFY(!station.receiver->reading());
    }

    // Requests that come while a buffer is being read, faster than the read loop looks at them:
    // reception ends as the last request says, with the device and PPM of the last start.
    void anySequenceOfRequestsEndsAsTheLastSays_data()
    {
        QTest::addColumn<QStringList>("requests"); // "stop", or "start DEVICE PPM"
        QTest::addColumn<bool>("reading");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("ppm");
        QTest::newRow("off and on again") << QStringList{"stop", "start 1 5"} << true << 1 << 5;
        QTest::newRow("a start without a stop") << QStringList{"start 1 7"} << true << 1 << 7;
        QTest::newRow("off, on, off") << QStringList{"stop", "start 1 5", "stop"} << false << 0 << 0;
        QTest::newRow("several starts")
            << QStringList{"stop", "start 0 2", "stop", "start 1 9"} << true << 1 << 9;
    }
    void anySequenceOfRequestsEndsAsTheLastSays()
    {
        QFETCH(QStringList, requests);
        QFETCH(bool, reading);
        QFETCH(int, device);
        QFETCH(int, ppm);
        Station station(QByteArray(), SdrReplayBackend::AtEnd::Idle, 2);
        const SdrReplayBackend::Record &record = station.backend->record();
        station.receiver->startReading(0, 3, 0, 0.0f, false);
        QTRY_VERIFY(record.buffers.load() > 2);

        for (const QString &request : requests) {
            const QStringList words = request.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("stop"))
                station.receiver->stopReading();
            else
                station.receiver->startReading(words.at(1).toInt(), words.at(2).toInt(), 0, 0.0f,
                                               false);
        }

        QCOMPARE(station.receiver->reading(), reading);
        if (!reading) {
            station.drainWorkerThread();
            QCOMPARE(record.closes.load(), record.opens.load());
            return;
        }
        // One device open, the last one asked for (the first read ended, or it would still be
        // open with device 0 and PPM 3).
        QTRY_VERIFY(record.opens.load() >= 2 && record.closes.load() == record.opens.load() - 1 &&
                    record.openIndex.load() == device && record.ppm.load() == ppm);
        const int buffers = record.buffers.load();
        QTRY_VERIFY(record.buffers.load() > buffers + 2); // and it goes on reading
        QCOMPARE(record.closes.load(), record.opens.load() - 1);
    }

    void destructionWhileReadingEndsTheThread()
    {
        auto station = std::make_unique<Station>(QByteArray(), SdrReplayBackend::AtEnd::Idle);
        station->receiver->startReading(0, 0, 0, 0.0f, false);
        QTRY_VERIFY(station->backend->record().buffers.load() > 0);
        const std::shared_ptr<SdrReplayBackend> backend = station->backend;
        station.reset();
        QCOMPARE(backend->record().closes.load(), 1);
    }

    void readFailureReportsDisconnectionAndClosesTheDevice()
    {
        MessageCapture messages;
        Station station(QByteArray(262144 * 2, '\x80'), SdrReplayBackend::AtEnd::Fail);
        QSignalSpy disconnected(station.receiver.get(), &SDRThread::sdrDisconnected);
        station.receiver->startReading(0, 0, 0, 0.0f, false);
        QVERIFY(disconnected.wait());
        QVERIFY(!station.receiver->reading());
        QCOMPARE(station.backend->record().closes.load(), 1);
        QVERIFY(messages.warnings().contains(QStringLiteral("Error during SDR reading!")));

        // The dongle is back: it opens again.
        station.finished = false;
        station.receiver->startReading(0, 0, 0, 0.0f, false);
        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
        QCOMPARE(station.backend->record().opens.load(), 2);
    }

    void trackingDoppler_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<double>("doppler100");
        QTest::addColumn<int>("expected");
        QTest::newRow("2000 Hz at 100 MHz, truncated") << true << 2000.0 << 8746;
        QTest::newRow("negative, truncated toward zero") << true << -2000.0 << -8746;
        QTest::newRow("manual DF ignores tracking") << false << 2000.0 << 77;
        QTest::newRow("non-finite is ignored") << true << double(NAN) << 77;
        QTest::newRow("limited to half the sample rate") << true << 1e9 << 125000;
    }

    void trackingDoppler()
    {
        QFETCH(bool, automatic);
        QFETCH(double, doppler100);
        QFETCH(int, expected);
        Station station(QByteArray(262144, '\x80'), SdrReplayBackend::AtEnd::Finish);
        station.receiver->startReading(0, 0, 0, 77.9f, automatic);
        QCOMPARE(station.receiver->dopplerFrequency(), 77);
        station.receiver->trackingDataSlot(0, 0, 0, 0, doppler100, QString(), QString());
        QCOMPARE(station.receiver->dopplerFrequency(), expected);
        station.receiver->setDopplerFrequency(-5);
        QCOMPARE(station.receiver->dopplerFrequency(), -5);
        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
    }

    // The signal is 8746 Hz off. The first buffer is noise; after it the tracking reports the
    // Doppler, and the oscillator retunes at the next buffer without reopening the device.
    void trackingDopplerRetunesAtTheNextBuffer()
    {
        TxSettings settings;
        settings.ebN0Db = 14;
        settings.offsetHz = 8746;
        settings.leadSeconds = bufferSeconds + 0.05;
        const Transmission t = transmit("ao40short", 1250, settings, 0.02);
        Station station(t.iq, SdrReplayBackend::AtEnd::Finish);
        SDRThread *receiver = station.receiver.get();
        const std::function<void()> settle = settleAfterEachBuffer(
            receiver, station.chain->decoder(), SDRWorker::readBufferSamples, FSK_SDR_SAMPLE_RATE);
        std::atomic<bool> told{false};
        station.backend->setAfterEachBuffer([&] {
            if (!told.exchange(true))
                QMetaObject::invokeMethod(
                    receiver, [receiver] { receiver->trackingDataSlot(0, 0, 0, 0, 2000.0, {}, {}); },
                    Qt::BlockingQueuedConnection);
            settle();
        });
        QSignalSpy frames(receiver, &SDRThread::decodablePacketReceivedSignal);
        receiver->startReading(0, 0, 0, 0.0f, true);
        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
        QTRY_COMPARE(frames.count(), 2);
        QCOMPARE(frames[1].at(2).toString(), hexOf(t.plan.bursts[1].frame));
        QCOMPARE(station.backend->record().opens.load(), 1);
    }

    // A session recorded while a pass is replayed: the dongle's bytes as they came, the metadata
    // (tuned frequency, first sample's time, one annotation per packet, the data's SHA-512), and
    // the recording replays through `tarngnd-cli demod` to the same rows as the pass itself.
    void recordsASessionThatReplaysToTheSamePackets()
    {
        const IqPassRecording pass;
        const std::vector<uint8_t> bytes = txIqU8Samples(pass.signal);
        const QByteArray iq(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
        Station station(iq, SdrReplayBackend::AtEnd::Finish);
        QVERIFY(QDir::setCurrent(station.folder.path()));
        station.settle();
        QSignalSpy frames(station.receiver.get(), &SDRThread::decodablePacketReceivedSignal);
        QSignalSpy sizes(station.receiver.get(), &SDRThread::recordingBytesChanged);
        station.receiver->setRecord(true);
        // Tuned 1500 Hz below the satellite: its signal lies 1500 Hz above the centre.
        station.receiver->startReading(0, 0, -1500, 1500.0f, false);
        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
        QTRY_COMPARE(station.receiver->recordingBytes(), 0);
        QVERIFY(sizes.count() >= 2); // the size grew while writing, then went back to 0
        station.receiver->stopReading();

        const QStringList metas =
            QDir(QStringLiteral("recordings")).entryList({QStringLiteral("*.sigmf-meta")});
        QCOMPARE(metas.size(), 1);
        const QString meta = QDir(QStringLiteral("recordings")).absoluteFilePath(metas.first());
        QFile data(meta.left(meta.size() - 4) + QStringLiteral("data"));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), iq);
        QFile metaFile(meta);
        QVERIFY(metaFile.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(metaFile.readAll()).object();
        const QJsonObject global = root.value("global").toObject();
        QCOMPARE(global.value("core:datatype").toString(), QStringLiteral("cu8"));
        QCOMPARE(global.value("core:sample_rate").toDouble(), 250000.0);
        QCOMPARE(global.value("core:hw").toString(), QStringLiteral("Replay dongle 0"));
        QCOMPARE(
            global.value("core:sha512").toString(),
            QString::fromLatin1(QCryptographicHash::hash(iq, QCryptographicHash::Sha512).toHex()));
        const QJsonObject capture = root.value("captures").toArray().first().toObject();
        QCOMPARE(capture.value("core:frequency").toDouble(), double(tarn1BaseFrequencyHz - 1500));
        QCOMPARE(
            QDateTime::fromString(capture.value("core:datetime").toString(), Qt::ISODateWithMs),
            passStart);
        // One annotation per packet, ending where the packet ended.
        const QJsonArray annotations = root.value("annotations").toArray();
        QCOMPARE(annotations.size(), frames.count());
        QCOMPARE(frames.count(), 2);
        const QStringList labels = {"TX Sync at 1250 bit/s", "RA128 at 12500 bit/s"};
        for (int i = 0; i < annotations.size(); i++) {
            const QJsonObject a = annotations[i].toObject();
            QCOMPARE(a.value("core:label").toString(), labels[i]);
            const qint64 end = qint64(a.value("core:sample_start").toDouble()) +
                               qint64(a.value("core:sample_count").toDouble());
            QCOMPARE(passStart.addMSecs(end * 1000 / 250000), frames[i].at(0).toDateTime());
        }

        const QString original = station.folder.filePath(QStringLiteral("pass.cu8"));
        QVERIFY(pass.write(original, QStringLiteral("cu8")));
        const QStringList common = {"--satellite", "tarn1", "--workdir", station.folder.path()};
        const CliRun fromPass =
            runCli(QStringLiteral("demod"), QStringList{"--iq", original, "--df", "1500", "--start",
                                                        passStart.toString(Qt::ISODate)} +
                                                common);
        const CliRun fromRecording =
            runCli(QStringLiteral("demod"), QStringList{meta, "--df", "auto"} + common);
        QCOMPARE(fromPass.exitCode, 0);
        QCOMPARE(fromRecording.exitCode, 0);
        QCOMPARE(jsonRows(fromPass.out).size(), 2);
        QCOMPARE(receivedRows(fromRecording.out), receivedRows(fromPass.out));
    }

    // A recording that cannot be written is reported; reception goes on.
    void recordingThatCannotStartIsReported()
    {
        const IqPassRecording pass;
        const std::vector<uint8_t> bytes = txIqU8Samples(pass.signal);
        Station station(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())),
                        SdrReplayBackend::AtEnd::Finish);
        QVERIFY(QDir::setCurrent(station.folder.path()));
        // A file where the folder of recordings would be.
        QFile blocker(QStringLiteral("recordings"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        station.settle();
        QSignalSpy failures(station.receiver.get(), &SDRThread::recordingFailed);
        QSignalSpy frames(station.receiver.get(), &SDRThread::decodablePacketReceivedSignal);
        station.receiver->setRecord(true);
        station.receiver->startReading(0, 0, 0, 1500.0f, false);
        QTRY_VERIFY_WITH_TIMEOUT(station.finished, replayEndMs);
        QTRY_COMPARE(failures.count(), 1);
        QCOMPARE(failures[0].at(0).toString(), QStringLiteral("Cannot make the folder recordings"));
        QTRY_COMPARE(frames.count(), 2);
        QCOMPARE(station.receiver->recordingBytes(), 0);
    }
};

QTEST_GUILESS_MAIN(SdrThreadTest)
#include "tst_sdrthread.moc"
