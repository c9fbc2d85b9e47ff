// The decoder in its thread as start-up builds it, following the satellite selection.

#include "decoderchain.h"
#include "decoderframes.h"
#include "downlinkfiles.h"
#include "messagecapture.h"
#include "packetdecoder.h"
#include "satellitechanger.h"
#include "scratchfolders.h"
#include "spectrumreceiver.h"

#include <QtTest>

namespace {

// Hands a frame to the decoder as a receiver does and waits until the decoder has taken it.
void receive(PacketDecoder *decoder, const QByteArray &frame)
{
    // A queued call runs the slot in the decoder's own thread, as a receiver's signal would.
    QMetaObject::invokeMethod(decoder, "decodablePacketReceived", Qt::QueuedConnection,
                              Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()),
                              Q_ARG(QString, QStringLiteral("SDR 1250 BPS")),
                              Q_ARG(QString, DownlinkFrames::hex(frame)));
    // This empty call returns only after the decoder's event loop has handled everything queued
    // before it, including the frame. A blocking queued call deadlocks if the decoder lives in the
    // calling thread, so the decoder must sit in another running thread.
    QMetaObject::invokeMethod(
        decoder, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace

class DecoderChainTest : public QObject
{
    Q_OBJECT

private slots:
    void decoderRunsInItsOwnThread()
    {
        QTemporaryDir folder;
        SatelliteChanger satelliteChanger;
        DecoderChain chain(foldersIn(folder), satelliteChanger);

        // The chain has already moved the decoder to a started thread of its own by the end of its
        // constructor.
        QThread *thread = chain.decoder()->thread();
        QVERIFY(thread != QThread::currentThread());
        QVERIFY(thread->isRunning());
        QCOMPARE(thread->objectName(), QStringLiteral("decoderThread"));
    }

    void satelliteSelectionReachesTheDecoder()
    {
        QTemporaryDir folder;
        SatelliteChanger satelliteChanger;
        DecoderChain chain(foldersIn(folder), satelliteChanger);
        QSignalSpy rows(chain.decoder(), &PacketDecoder::newPacket);

        // The satellite is chosen before the frame arrives, so the decoder labels the frame with
        // HUX-1.
        satelliteChanger.changeToHUX1();
        receive(chain.decoder(), DownlinkFrames::syncFrame(1, 1));

        QTRY_COMPARE(rows.count(), 1);
        // The sixth argument of newPacket carries the satellite name. The decoder also writes the
        // packet file named after that satellite.
        QCOMPARE(rows.first().at(5).toString(), QStringLiteral("HUX-1"));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("hux1_packets.txt"))));
    }

    // The parts of a live measurement and a downloaded spectrum file reach the spectrum receiver,
    // which names its files after the satellite chosen. A chain without widgets saves no chart.
    void spectraReachTheSpectrumReceiver()
    {
        QTemporaryDir folder;
        SatelliteChanger satelliteChanger;
        DecoderChain chain(foldersIn(folder), satelliteChanger);
        QSignalSpy saved(chain.spectrumReceiver(), &SpectrumReceiver::spectrumSaved);
        MessageCapture messages;
        satelliteChanger.changeToTARNP();

        TxSpectrum spectrum;
        spectrum.timestamp = 1614834367;
        // There are 300 amplitude values, which is the series count both info messages must
        // report.
        spectrum.amplitudes.assign(300, 0x40);
        std::string error;
        receive(chain.decoder(), DownlinkFrames::syncFrame(1, 2));
        for (const std::vector<uint8_t> &part : txSpectrumPackets(spectrum, &error))
            receive(chain.decoder(), DownlinkFrames::ao40Frame(DownlinkFrames::toByteArray(part)));
        TxFile file;
        file.type = TX_FILE_SPECTRUM;
        // Moving the timestamp by an hour gives the downloaded spectrum a different time from the
        // live one.
        spectrum.timestamp += 3600;
        file.bytes = txSpectrumFile(spectrum);
        for (const std::vector<uint8_t> &fragment : txFileDownloadPackets(file, &error))
            receive(chain.decoder(),
                    DownlinkFrames::ao40Frame(DownlinkFrames::toByteArray(fragment)));

        // Two saves are expected: first the live measurement, then the downloaded file. The empty
        // second argument of the first save shows that no chart was stored.
        QTRY_COMPARE(saved.count(), 2);
        QVERIFY(saved.at(0).at(0).toString().contains(QLatin1String("/tarnp_spectrum_")));
        QVERIFY(saved.at(1).at(0).toString().contains(QLatin1String("/tarnp_spectrum_")));
        QCOMPARE(saved.at(0).at(1).toString(), QString());
        const QString notDrawn =
            QStringLiteral("The spectrum chart needs a widget application, it is not drawn");
        // Each spectrum gives one warning, because this chain has no widgets to draw a chart with.
        QCOMPARE(messages.warnings(), QStringList({notDrawn, notDrawn}));
        const QStringList infos = messages.infos().filter(QStringLiteral("SPECTRUMFILEWRITE"));
        QCOMPARE(infos.size(), 2);
        QVERIFY(infos.at(0).contains(QLatin1String("fromDownload: false series count: 300")));
        QVERIFY(infos.at(1).contains(QLatin1String("fromDownload: true series count: 300")));
    }

    void stopsQuietlyWithTheSyncTimeoutRunning()
    {
        QTemporaryDir folder;
        // The capture is created outside the block, so it still records anything logged while the
        // chain is destroyed.
        MessageCapture messages;
        {
            SatelliteChanger satelliteChanger;
            DecoderChain chain(foldersIn(folder), satelliteChanger);
            QSignalSpy started(chain.decoder(), &PacketDecoder::startSyncTimeoutTimer);
            receive(chain.decoder(), DownlinkFrames::syncFrame(1, 7));
            QTRY_COMPARE(started.count(), 1);
        }
        // Destroying the chain while the sync timeout timer runs must log no warnings.
        QCOMPARE(messages.warnings(), QStringList());
    }
};

QTEST_GUILESS_MAIN(DecoderChainTest)
#include "tst_decoderchain.moc"
