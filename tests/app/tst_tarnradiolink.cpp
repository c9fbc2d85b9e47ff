// The TARNRADIO receiver as the program makes it, joined to the decoder in its thread, against
// the receiver's simulator on a pty pair: a sync frame it receives retunes it to the announced
// rate and length, and the frame that follows decodes into its record with the line's RSSI.

#include "decoderchain.h"
#include "decoderframes.h"
#include "packetdecoder.h"
#include "satellitechanger.h"
#include "scratchfolders.h"
#include "simulatorports.h"
#include "stationdevices.h"
#include "tarnradio.h"
#include "tarnradiosimulator.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DownlinkFrames;

class TarnRadioLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void syncFrameRetunesTheReceiverAndTheNextFrameDecodes()
    {
        QTemporaryDir folder;
        SatelliteChanger satelliteChanger;
        DecoderChain chain(foldersIn(folder), satelliteChanger);
        StationDevices devices(nullptr, chain.decoder(), satelliteChanger);
        SimulatorPorts ports;
        TarnRadioSimulator receiver(ports.path(QStringLiteral("tarnradio")));
        QVERIFY(receiver.isReady());
        QSignalSpy rows(chain.decoder(), &PacketDecoder::newPacket);
        // The decoder's start-up reset comes first: it sets the receivers to sync frames.
        QSignalSpy lengths(chain.decoder(), &PacketDecoder::newPacketLength);
        QVERIFY(lengths.wait(5000));

        satelliteChanger.changeTo(SatelliteChanger::Satellites::TARNP);
        devices.tarnRadio()->start(receiver.portPath(), 115200, 0, false);
        QTRY_COMPARE(receiver.frequencyHz(), 437150000L);

        // 12500 bit/s (rate code 4), RA128 (mode 3): 260 coded bytes.
        receiver.receivePacket(syncFrame(4, 3), -101);
        QTRY_COMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("TX Sync"));
        QTRY_COMPARE(receiver.dataRateBps(), 12500);
        QTRY_COMPARE(receiver.packetLengthBytes(), 260);

        const QByteArray telemetry = packet(3, 128, 7);
        receiver.receivePacket(raFrame(telemetry), -97);
        QTRY_COMPARE(rows.size(), 2);
        const QList<QVariant> row = rows.at(1);
        QCOMPARE(row.at(1).toString(), QStringLiteral("TARNRADIO 12500 BPS"));
        QCOMPARE(row.at(3).toString(), QStringLiteral("RA128"));
        QCOMPARE(row.at(5).toString(), QStringLiteral("TARN-P"));
        QCOMPARE(row.at(6).toString(), hex(telemetry));
        QCOMPARE(row.at(9).toInt(), -97);
    }
};

QTEST_GUILESS_MAIN(TarnRadioLinkTest)
#include "tst_tarnradiolink.moc"
