// A real sound card end to end: the test transmitter's sound played into a (private) PulseAudio
// null sink, captured from its monitor by QAudioInput into the sampler, demodulated in the
// demodulator thread and decoded by the packet decoder in its own thread, wired as the program
// wires them.

#include "audioindemodulatorthread.h"
#include "audiosampler.h"
#include "decoderchain.h"
#include "decoderframes.h"
#include "fsktransmitter.h"
#include "packetdecoder.h"
#include "pulseaudioserver.h"
#include "satellitechanger.h"
#include "txfiles.h"

#include <QtTest>

#include <memory>

using namespace DownlinkFrames;

namespace {

struct Row
{
    QDateTime timestamp;
    QString source;
    QString type;
    QString decoded;
};

} // namespace

class SoundCardTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PulseAudioServer> m_server;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PulseAudioServer>();
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no sound server: ") + m_server->problem()));
        m_server->keepSinkAwake();
        registerAudioTypes();
        qRegisterMetaType<SatelliteChanger::Satellites>("Satellites");
    }

    void cleanupTestCase() { m_server.reset(); }

    // A beacon, AO-40 short coded at 1250 bit/s after its sync frame, with noise and a small
    // tuning error, comes out of the decoder as a table row stamped with the time it was heard.
    // (The uncoded sync frame may carry a few bit errors, which the decoder tolerates.)
    void packetsPlayedIntoTheSoundCardAreDecoded()
    {
        const QByteArray beacon = packet(4, 128, 31);
        TxSettings settings;
        settings.output = TxOutput::Audio;
        settings.ebN0Db = 12;
        settings.offsetHz = -30;
        settings.leadSeconds = 0.5;
        settings.syncGapSeconds = 1.1; // past the next one-second block, wherever that falls
        settings.trailSeconds = 0.5;
        std::string error;
        const TxPlan plan =
            txPlan({{txModeByName("ao40short"), 1250, toVector(beacon)}}, settings, &error);
        QTemporaryDir folder;
        const QString wavPath = folder.filePath(QStringLiteral("pass.wav"));
        QVERIFY(
            txWriteWav(wavPath.toStdString(), txAudioSamples(txRender(plan, settings)), &error));

        WorkFolders folders;
        folders.logs = folder.path() + QStringLiteral("/");
        folders.downloads = folders.logs;
        SatelliteChanger satelliteChanger;
        DecoderChain chain(folders, satelliteChanger);
        satelliteChanger.changeToTARN1();
        QObject context;
        QList<Row> rows;
        connect(
            chain.decoder(), &PacketDecoder::newPacket, &context,
            [&rows](const QString &timestamp, const QString &source, const QString &type,
                    const QString &, const QString &, const QString &, const QString &decoded) {
                rows.append({QDateTime::fromString(timestamp, Qt::ISODate), source, type, decoded});
            });
        bool listeningForSync = false;
        connect(chain.decoder(), &PacketDecoder::newPacketLength, &context,
                [&listeningForSync](uint length) { listeningForSync = length == 70; });

        AudioInDemodulatorThread receiver(chain.decoder());
        receiver.start();
        AudioSampler sampler;
        connect(&sampler, &AudioSampler::audioSamplesReadyFor1250, &receiver,
                &AudioInDemodulatorThread::demodulate);
        sampler.packetsAreBeingReadChangedSlot(true);
        const int monitor = PulseAudioServer::inputIndex(QStringLiteral("vsink.monitor"));
        QVERIFY(monitor >= 0);
        QVERIFY(sampler.startSampling(monitor));
        // The decoder tells every receiver to listen for sync frames a second after it starts.
        QTRY_VERIFY_WITH_TIMEOUT(listeningForSync, 10000);

        const QDateTime played = QDateTime::currentDateTimeUtc().addSecs(-1);
        QProcess &player = m_server->play(wavPath);
        QTRY_VERIFY_WITH_TIMEOUT(rows.size() >= 2, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), QProcess::NotRunning, 30000);
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 0);
        sampler.stopSampling();

        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].type, QStringLiteral("TX Sync"));
        QCOMPARE(rows[0].source, QStringLiteral("Audio 1250 BPS"));
        QCOMPARE(rows[1].source, QStringLiteral("Audio 1250 BPS"));
        QCOMPARE(rows[1].decoded, hex(beacon));
        QVERIFY2(rows[1].timestamp >= played &&
                     rows[1].timestamp <= QDateTime::currentDateTimeUtc(),
                 qPrintable(rows[1].timestamp.toString(Qt::ISODate)));
    }
};

QTEST_GUILESS_MAIN(SoundCardTest)
#include "tst_soundcard.moc"
