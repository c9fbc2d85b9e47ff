// The ground-station link wired to the decoder in its thread, as both programs run it, against a
// stand-in server over loopback: a sync frame relayed by the server retunes the server, and the
// frame that follows decodes into its record.

#include "decoderchain.h"
#include "decoderframes.h"
#include "downlinkpackets.h"
#include "gndconnection.h"
#include "gndstandin.h"
#include "groundstationwiring.h"
#include "packetdecoder.h"
#include "satellitechanger.h"
#include "scratchfolders.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DownlinkFrames;

namespace {

// The decoder, the link wired to it and a stand-in server the link is connected to once the
// decoder has set the receivers to sync frames (ready).
struct LinkedDecoder
{
    QTemporaryDir folder;
    SatelliteChanger satelliteChanger;
    DecoderChain chain{foldersIn(folder), satelliteChanger};
    GNDConnection link;
    GndStandIn server;
    QSignalSpy rows{chain.decoder(), &PacketDecoder::newPacket};
    bool ready = false;

    LinkedDecoder()
    {
        satelliteChanger.changeTo(SatelliteChanger::Satellites::TARNP);
        connectGroundStationLink(chain.decoder(), &link);
        QSignalSpy lengths(&link, &GNDConnection::newPacketLength);
        if (!lengths.wait(5000) || !server.listen())
            return;
        link.connectToServer(QStringLiteral("127.0.0.1"), server.port());
        ready = QTest::qWaitFor([this] { return server.received() == "b\ni0070\n"; });
    }
};

} // namespace

class GroundStationLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void syncFrameRetunesTheServerAndTheNextFrameDecodes()
    {
        LinkedDecoder station;
        QVERIFY(station.ready);

        // 12500 bit/s (rate code 4), RA128 (mode 3): 260 coded bytes.
        station.server.send(hex(syncFrame(4, 3)).toLatin1() + '\n');
        QTRY_COMPARE(station.server.received(), QByteArray("b\ni0070\ne\ni0260\n"));
        QTRY_COMPARE(station.rows.size(), 1);
        QCOMPARE(station.rows.at(0).at(2).toString(), QStringLiteral("TX Sync"));

        const QByteArray telemetry = packet(3, 128, 7);
        station.server.send(hex(raFrame(telemetry)).toLatin1() + " RSSI -97 a b c d e f\n");
        QTRY_COMPARE(station.rows.size(), 2);
        const QList<QVariant> row = station.rows.at(1);
        QCOMPARE(row.at(1).toString(), QStringLiteral("GNDConnection"));
        QCOMPARE(row.at(3).toString(), QStringLiteral("RA128"));
        QCOMPARE(row.at(5).toString(), QStringLiteral("TARN-P"));
        QCOMPARE(row.at(6).toString(), hex(telemetry));
        QVERIFY(row.at(8).canConvert<t1obc::OnboardTelemetryPacketPA>());
        QCOMPARE(row.at(8).value<t1obc::OnboardTelemetryPacketPA>().toByteArray(), telemetry);
        QCOMPARE(row.at(9).toInt(), -97);
    }

    void satelliteListeningSendsNoCommand()
    {
        LinkedDecoder station;
        QVERIFY(station.ready);
        QSignalSpy sent(&station.link, &GNDConnection::newCommandSent);
        // An RX sync frame: the satellite listens, the receivers go back to sync frames.
        station.server.send(hex(syncFrame(1, 0)).toLatin1() + '\n');
        QTRY_COMPARE(station.rows.size(), 1);
        QCOMPARE(station.rows.at(0).at(2).toString(), QStringLiteral("RX Sync"));
        QTRY_COMPARE(station.server.received(), QByteArray("b\ni0070\nb\ni0070\n"));
        // A last frame from the server, relayed after the decoder's answer: no command came
        // between.
        station.server.send(hex(syncFrame(1, 0)).toLatin1() + '\n');
        QTRY_COMPARE(station.rows.size(), 2);
        QTRY_COMPARE(station.server.received(), QByteArray("b\ni0070\nb\ni0070\nb\ni0070\n"));
        QCOMPARE(sent.size(), 0);
    }
};

QTEST_GUILESS_MAIN(GroundStationLinkTest)
#include "tst_groundstationlink.moc"
