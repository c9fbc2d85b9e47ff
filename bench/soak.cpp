// A day of simulated passes at full speed through the program's receive chain, measuring whether
// anything accumulates: every simulated hour one pass is received on each way in, in turn (the
// RTL-SDR receiver replaying a recorded pass, the sound-card demodulator, the ground-station link
// from the stand-in server and the TARNRADIO receiver's simulator on a pty pair, the last two
// with garbage between the packets: random bytes, zero bytes, lines past their caps), and the
// packets are uploaded to the stand-in community server, which fails in its own way one hour in
// four. At the start and end of each hour: resident memory, open files and threads.
//
//   build/bench/soak [HOURS=24]
//
// The decoder follows the simulated time (as a replay does); log messages are dropped unless
// SOAK_LOG is set.

#include "audioindemodulator.h"
#include "audioindemodulatorthread.h"
#include "audiotypes.h"
#include "decoderchain.h"
#include "decoderframes.h"
#include "gndconnection.h"
#include "gndstandin.h"
#include "groundstationwiring.h"
#include "iqpassrecording.h"
#include "packetdecoder.h"
#include "replaysettling.h"
#include "residentmemory.h"
#include "satellitechanger.h"
#include "scratchfolders.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "sdrworker.h"
#include "simulatorports.h"
#include "standinserver.h"
#include "stationdevices.h"
#include "tarnradio.h"
#include "tarnradiosimulator.h"
#include "uploadcontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace DownlinkFrames;

constexpr int soundRate = 44100;
constexpr int dfHz = 1500; // the recorded pass's offset (IqPassRecording)

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

int countOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

int threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return 0;
}

struct Figures
{
    double residentMiB = residentKiB() / 1024;
    int openFiles = countOf(QStringLiteral("/proc/self/fd"));
    int threads = threadCount();
};

// One packet heard by the sound card after its sync frame; seed makes the packet.
std::vector<int16_t> soundPass(quint32 seed)
{
    TxSettings settings;
    settings.output = TxOutput::Audio;
    settings.ebN0Db = 12;
    settings.syncGapSeconds = 1.1; // the coded frame starts after the next second boundary
    std::string error;
    const TxPlan plan =
        txPlan({{txModeByName("ao40short"), 1250, toVector(packet(4, 128, seed))}}, settings, &error);
    std::vector<int16_t> samples = txAudioSamples(txRender(plan, settings));
    samples.resize((samples.size() / soundRate + 2) * soundRate); // whole seconds, then silence
    return samples;
}

// Bytes no receiver should take for a packet: random bytes with zero bytes among them, a line
// past the given cap, and text that looks almost like packets.
QByteArray garbage(QRandomGenerator &random, int cap)
{
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    bytes += QByteArray(64, '\0') + '\n';
    bytes += QByteArray(cap + 1000, 'F') + '\n';
    bytes += "0123456789ABCDEFG\n" + QByteArray("0A0B0C") + "\n\n\r\n";
    return bytes;
}

class Soak
{
public:
    Soak()
    {
        registerAudioTypes();
        chain = std::make_unique<DecoderChain>(foldersIn(folder), satelliteChanger);
        decoder = chain->decoder();
        QObject::connect(decoder, &PacketDecoder::newPacket,
                         [this](const QString &, const QString &source, const QString &type) {
                             ++rows;
                             ++bySource[source.section(' ', 0, 0) + ' ' + type];
                         });
        satelliteChanger.changeToTARN1();

        UploadNetworkSettings network;
        network.extraCaCertificates = community.authority.caCertificates();
        network.replyTimeoutMs = 3000;
        community.start();
        QDir().mkpath(folder.filePath(QStringLiteral("pending_uploads")));
        uploader = std::make_unique<UploadController>(
            community.server.apiBase(), folder.filePath(QStringLiteral("pending_uploads/")),
            QStringLiteral("upload_queue.txt"), QStringLiteral("rejected_packets.txt"), nullptr,
            network);
        QObject::connect(decoder, &PacketDecoder::newPacketMinimal, uploader.get(),
                         &UploadController::newPacket);
        uploader->login(QString::fromUtf8(StandInServer::username),
                        QString::fromUtf8(StandInServer::password));

        connectGroundStationLink(decoder, &link);
        gndServer.listen();
        link.connectToServer(QStringLiteral("127.0.0.1"), gndServer.port());

        devices = std::make_unique<StationDevices>(nullptr, decoder, satelliteChanger);
        radio = std::make_unique<TarnRadioSimulator>(ports.path(QStringLiteral("tarnradio")));
        devices->tarnRadio()->start(radio->portPath(), TARNRadio::baudRate, 0, false);

        audio = std::make_unique<AudioInDemodulatorThread>(decoder, QDateTime());
        audio->start();
        // Two of each, taken in turn: the decoder drops a packet that repeats the one before.
        for (quint32 seed : {41, 42}) {
            iq.append(toByteArray(
                txIqU8Samples(IqPassRecording("ra128", 12500, 0.6, packet(3, 128, seed)).signal)));
            sound.push_back(soundPass(seed));
        }
    }

    bool ready()
    {
        return waitFor([this] {
            return uploader->loggedIn() && link.isConnected() && gndServer.hasClient() &&
                   radio->frequencyHz() > 0;
        });
    }

    // One simulated hour: a pass on each way in, then the uploads.
    void hour(int index)
    {
        sdrPass(iq[index % 2]);
        endOfPass();
        soundCardPass(sound[index % 2]);
        endOfPass();
        relayedPass(index);
        endOfPass();
        serialPass(index);
        endOfPass();
        uploads(index);
    }

    int rows = 0;
    QMap<QString, int> bySource; // rows by receiver and packet type
    int uploadFailures = 0;

private:
    // Lets the sync time-out of whatever the pass announced expire, as the hour goes on.
    void endOfPass()
    {
        m_signalMs += 15 * 60000;
        QMetaObject::invokeMethod(
            decoder, [this, ms = m_signalMs] { decoder->signalTimeReached(ms); },
            Qt::BlockingQueuedConnection);
    }

    void sdrPass(const QByteArray &samples)
    {
        const auto backend = std::make_shared<SdrReplayBackend>(
            samples, QStringList{QStringLiteral("soak")}, SdrReplayBackend::AtEnd::Finish,
            QDateTime::currentDateTimeUtc());
        SDRThread receiver(decoder, backend);
        backend->setAfterEachBuffer(settleAfterEachBuffer(
            &receiver, decoder, SDRWorker::readBufferSamples, FSK_SDR_SAMPLE_RATE));
        QEventLoop loop;
        backend->setAfterReading([&loop] {
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        receiver.start();
        receiver.refreshSdrDevices();
        receiver.startReading(0, 0, 0, static_cast<float>(dfHz), false);
        loop.exec();
    }

    void soundCardPass(const std::vector<int16_t> &samples)
    {
        AudioInDemodulator *demodulator = audio->demodulator();
        const std::function<void()> settle = settleReplay(
            {demodulator}, decoder, {audio.get(), demodulator}, soundRate, soundRate);
        for (size_t at = 0; at + soundRate <= samples.size(); at += soundRate) {
            auto *block = new std::int16_t[soundRate];
            std::copy_n(samples.data() + at, soundRate, block);
            audio->demodulate(block, soundRate);
            settle();
        }
    }

    // Runs the event loop for a moment: the link takes what the server sent.
    static void settle() { waitFor([] { return false; }, 100); }

    // Garbage, then a line end of its own: a read is kept only up to its first zero byte, so the
    // garbage's own line ends may be lost, and its last line would swallow the packet's.
    void sendGarbageLine()
    {
        gndServer.send(garbage(m_random, 16 * 1024));
        settle();
        gndServer.send("\n");
        settle();
    }

    // The server relays a sync frame, then (once told the length) its coded frame, garbage before
    // and after them. (Between them a line of odd length would rightly set the link back to sync
    // frames, and the coded frame would be refused.)
    void relayedPass(int index)
    {
        sendGarbageLine();
        gndServer.send(hex(syncFrame(4, 3)).toLatin1() + '\n');
        waitFor([this] { return gndServer.announcedLength() == 260; }, 10000);
        const int before = rows;
        gndServer.send(hex(raFrame(packet(3, 128, quint32(index)))).toLatin1() +
                       " RSSI -95 0 0 0 0 0 0\n");
        waitFor([this, before] { return rows > before; }, 10000);
        sendGarbageLine();
    }

    // The same from the receiver on the serial port; an empty packet line (a reply to the
    // program) ends the garbage's last line.
    void serialPass(int index)
    {
        radio->sendGarbage(5000, true);
        radio->sendGarbage(70 * 1024, false); // past the 64 KiB cap
        radio->receivePacket(QByteArray(), -100);
        radio->receivePacket(syncFrame(4, 3), -101);
        waitFor([this] { return radio->packetLengthBytes() == 260; }, 10000);
        radio->sendGarbage(3000, true);
        radio->receivePacket(QByteArray(), -100);
        const int before = rows;
        radio->receivePacket(raFrame(packet(3, 128, quint32(1000 + index))), -97);
        waitFor([this, before] { return rows > before; }, 10000);
    }

    // One hour in four the server fails in its own way; the queue must come down once it answers.
    void uploads(int index)
    {
        using Answer = CommunityServer::Answer;
        using Endpoint = CommunityServer::Endpoint;
        static const Answer failures[] = {Answer::CloseConnection, Answer::MalformedJson,
                                          Answer::NoReply, Answer::Oversize,
                                          Answer::ExtraResults, Answer::WithoutKey};
        const bool failing = index % 4 == 3;
        community.server.setAnswer(Endpoint::Bulk,
                                   failing ? failures[(index / 4) % 6] : Answer::Normal);
        if (failing) {
            uploader->upload();
            waitFor([this] { return uploader->uploading(); }, 10000);
            waitFor([this] { return !uploader->uploading(); }, 30000);
            ++uploadFailures;
            return;
        }
        // Batch after batch, each once the one before is answered.
        waitFor(
            [this] {
                if (uploader->uploading())
                    return false;
                if (uploader->remainingPackets() == 0)
                    return true;
                uploader->upload();
                return false;
            },
            60000);
    }

    QTemporaryDir folder;
    SatelliteChanger satelliteChanger;
    std::unique_ptr<DecoderChain> chain;
    PacketDecoder *decoder = nullptr;
    StandInServer community;
    std::unique_ptr<UploadController> uploader;
    GndStandIn gndServer;
    GNDConnection link;
    SimulatorPorts ports;
    std::unique_ptr<StationDevices> devices;
    std::unique_ptr<TarnRadioSimulator> radio;
    std::unique_ptr<AudioInDemodulatorThread> audio;
    QList<QByteArray> iq;
    std::vector<std::vector<int16_t>> sound;
    QRandomGenerator m_random{28};
    qint64 m_signalMs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("SOAK_LOG"))
        qInstallMessageHandler(dropMessage);
    const int hours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24;
    Soak soak;
    if (!soak.ready()) {
        std::fprintf(stderr, "soak: the stand-in peers did not come up\n");
        return 1;
    }
    std::printf("| hour | packets | resident MiB (start, end) | open files | threads | wall s |\n");
    std::printf("|---|---|---|---|---|---|\n");
    QElapsedTimer clock;
    clock.start();
    for (int hour = 0; hour < hours; ++hour) {
        const Figures start;
        const int rowsBefore = soak.rows;
        const qint64 startMs = clock.elapsed();
        soak.hour(hour);
        const Figures end;
        std::printf("| %d | %d | %.1f, %.1f | %d, %d | %d, %d | %.1f |\n", hour + 1,
                    soak.rows - rowsBefore, start.residentMiB, end.residentMiB, start.openFiles,
                    end.openFiles, start.threads, end.threads,
                    (clock.elapsed() - startMs) / 1000.0);
        std::fflush(stdout);
    }
    std::printf("%d packets in %d simulated hours (%d with failing uploads), %.0f s\n", soak.rows,
                hours, soak.uploadFailures, clock.elapsed() / 1000.0);
    for (auto it = soak.bySource.cbegin(); it != soak.bySource.cend(); ++it)
        std::printf("  %s: %d\n", qPrintable(it.key()), it.value());
    return 0;
}
