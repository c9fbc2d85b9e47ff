// The decoder in its thread as start-up builds it, following the satellite selection.

#include "decoderchain.h"
#include "decoderframes.h"
#include "messagecapture.h"
#include "packetdecoder.h"
#include "satellitechanger.h"
#include "scratchfolders.h"

#include <QtTest>

namespace {

// Hands a frame to the decoder as a receiver does and waits until the decoder has taken it.
void receive(PacketDecoder *decoder, const QByteArray &frame)
{
    QMetaObject::invokeMethod(decoder, "decodablePacketReceived", Qt::QueuedConnection,
                              Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()),
                              Q_ARG(QString, QStringLiteral("SDR 1250 BPS")),
                              Q_ARG(QString, DownlinkFrames::hex(frame)));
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

        satelliteChanger.changeToHUX1();
        receive(chain.decoder(), DownlinkFrames::syncFrame(1, 1));

        QTRY_COMPARE(rows.count(), 1);
        QCOMPARE(rows.first().at(5).toString(), QStringLiteral("HUX-1"));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("hux1_packets.txt"))));
    }

    void stopsQuietlyWithTheSyncTimeoutRunning()
    {
        QTemporaryDir folder;
        MessageCapture messages;
        {
            SatelliteChanger satelliteChanger;
            DecoderChain chain(foldersIn(folder), satelliteChanger);
            QSignalSpy started(chain.decoder(), &PacketDecoder::startSyncTimeoutTimer);
            receive(chain.decoder(), DownlinkFrames::syncFrame(1, 7));
            QTRY_COMPARE(started.count(), 1);
        }
        QCOMPARE(messages.warnings(), QStringList());
    }
};

QTEST_GUILESS_MAIN(DecoderChainTest)
#include "tst_decoderchain.moc"
