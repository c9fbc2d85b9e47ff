/*
 * Checks that PacketHelper builds empty t1obc records for a packet type code, choosing the record
 * by satellite for downlink packets and filling uplink commands with their default values. Each
 * data table lists a code, the expected record type name and the expected byte image, and an empty
 * name means the helper must return an invalid QVariant. The test functions compare the QVariant's
 * type name and its image from recordBytes. For downlink records they also read the packetType
 * field back through readPath.
 */
#include "packethelper.h"
#include "recordvariants.h"

#include <QtTest>

using namespace t1obc;

namespace {

// SatelliteChanger::Satellites values.
const int tarn1 = 0;
const int tarnP = 1;
const int hux1 = 2;
// 322 lies outside the range 0 to 2 used by the three satellites; the rows below expect no record
// for it, just as for 3 and -1.
const int unset = 322;

} // namespace

class TestPacketHelper : public QObject
{
    Q_OBJECT

private slots:
    void createsEmptyDownlinkRecords_data()
    {
        QTest::addColumn<int>("packetType");
        QTest::addColumn<int>("satellite");
        QTest::addColumn<QString>("record"); // empty: an invalid QVariant
        QTest::addColumn<int>("typeByte");
        // The record name is kept as a QString column so that an empty string can mark rows where
        // no record may be created.
        const auto row = [](const QByteArray &name, int type, int satellite, const char *record,
                            int byte) {
            QTest::newRow(name.constData())
                << type << satellite << QString::fromLatin1(record) << byte;
        };
        // Types 1 and 2 map to the same record on all three satellites, while the other codes in
        // this loop produce nothing on any of them.
        for (int satellite : {tarn1, tarnP, hux1}) {
            const QByteArray s = QByteArray::number(satellite);
            row("1 on " + s, 1, satellite, "SolarPanelTelemetryPacket", 1);
            row("2 on " + s, 2, satellite, "PcuTelemetryPacket", 2);
            row("5 on " + s, 5, satellite, "", 0);
            row("6 on " + s, 6, satellite, "", 0);
            row("7 on " + s, 7, satellite, "", 0);
            row("33 on " + s, 33, satellite, "", 0);
            row("129 on " + s, 129, satellite, "", 0);
            row("151 on " + s, 151, satellite, "", 0);
        }
        // Types 3 and 4 use the plain record only on TARN-1; TARN-P and HUX-1 share the PA
        // variants.
        row("3 on TARN-1", 3, tarn1, "OnboardTelemetryPacket", 3);
        row("3 on TARN-P", 3, tarnP, "OnboardTelemetryPacketPA", 3);
        row("3 on HUX-1", 3, hux1, "OnboardTelemetryPacketPA", 3);
        row("4 on TARN-1", 4, tarn1, "BeaconPacket", 4);
        row("4 on TARN-P", 4, tarnP, "BeaconPacketPA", 4);
        row("4 on HUX-1", 4, hux1, "BeaconPacketPA", 4);
        // The type code and the stored type byte differ only for 131: the battery record keeps 5
        // in byte 0.
        row("131 on HUX-1 carries type byte 5", 131, hux1, "BatteryPacketA", 5);
        row("131 on TARN-1", 131, tarn1, "", 0);
        row("131 on TARN-P", 131, tarnP, "", 0);
        row("1 on UNSET", 1, unset, "", 0);
        row("3 on UNSET", 3, unset, "", 0);
        row("131 on UNSET", 131, unset, "", 0);
        row("1 on satellite 3", 1, 3, "", 0);
        row("1 on satellite -1", 1, -1, "", 0);
        // Codes 0 and 255 fall outside every known type and must give an invalid QVariant, not a
        // zero-filled record.
        row("type 0", 0, tarn1, "", 0);
        row("type 255", 255, hux1, "", 0);
    }

    void createsEmptyDownlinkRecords()
    {
        QFETCH(int, packetType);
        QFETCH(int, satellite);
        QFETCH(QString, record);
        QFETCH(int, typeByte);
        // A temporary helper is enough, since each call builds a new QVariant and the helper keeps
        // no state between calls.
        const QVariant created =
            PacketHelper().createDownlink(DownlinkPacketType(packetType), satellite);
        if (record.isEmpty()) {
            QVERIFY(!created.isValid());
            return;
        }
        QCOMPARE(QString::fromLatin1(created.typeName()), QStringLiteral("t1obc::") + record);
        const QByteArray bytes = recordBytes(created);
        // Every downlink record checked here has a 128-byte image, whatever its type.
        QCOMPARE(bytes.size(), 128);
        QCOMPARE(int(quint8(bytes.at(0))), typeByte);
        // An empty record has only its type byte set; every byte after it must be zero.
        QCOMPARE(bytes.mid(1), QByteArray(127, '\0'));
        // Reading through readPath checks that the packetType property and byte 0 agree.
        QCOMPARE(readPath(created, QStringLiteral("packetType")).toInt(), typeByte);
    }

    // Images worked out by hand from the uplink tables (multi-byte values little-endian):
    // 460000000 = 0x1B6B0B00, 860000000 = 0x33428F00, 9600 = 0x2580, 600000 = 0x927C0,
    // 5000 = 0x1388; txDataRate 5000bps (3) in bits 6..4 of byte 12 gives 0x30.
    void createsUplinkRecordsWithDefaults_data()
    {
        QTest::addColumn<int>("packetType");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("image");
        const auto row = [](int type, const char *record, const QByteArray &leading) {
            // Each image is padded with zeros up to 22 bytes, the size of every uplink command, so
            // a row lists only its non-zero leading bytes.
            QTest::newRow(record) << type << QString::fromLatin1(record)
                                  << leading + QByteArray(22 - leading.size(), '\0');
        };
        row(1, "UplinkPingPacket", QByteArray::fromHex("01"));
        // The byte after the type is a nonzero default of 3 for both toggle and reset, not zero.
        row(2, "UplinkTogglePacket", QByteArray::fromHex("0203"));
        row(3, "UplinkResetPacket", QByteArray::fromHex("0303"));
        row(4, "UplinkSetComParametersPacket", QByteArray::fromHex("040103"));
        // After the type byte come three little-endian 32-bit defaults, then rbw 8 at byte 13,
        // measurement identifier 1 at bytes 14 and 15, and a zero start timestamp at bytes 16 to
        // 19.
        row(5, "UplinkStartSpectrumAnalyzerPacket",
            QByteArray::fromHex("05"
                                "000B6B1B"
                                "008F4233"
                                "80250000"
                                "08"
                                "0100"
                                "00000000"));
        // Bytes 5 to 8 hold 600000, the default that fromBytes later reads back as
        // capacitorPwmChargeTime.
        row(6, "UplinkOpenAntennaPacket",
            QByteArray::fromHex("06"
                                "00000000"
                                "C0270900"
                                "88130000"));
        row(7, "UplinkAntennaOpenSuccessPacket", QByteArray::fromHex("07"));
        // Byte 1 is the start index 0, followed by the default beacon fragment.
        row(8, "UplinkSetBeaconPacket", QByteArray::fromHex("0800") + "hello world");
        row(9, "UplinkFileDeletePacket", QByteArray::fromHex("09"));
        // The file name fills bytes 2 to 11, so "spa_1" is followed by five zero bytes before the
        // flags byte 12 (0x30).
        row(10, "UplinkFileDownloadRequestPacket",
            QByteArray::fromHex("0A00") + "spa_1" +
                QByteArray::fromHex("0000000000"
                                    "30"));
        row(11, "UplinkMeasurementRequestPacket", QByteArray::fromHex("0B"));
        QTest::newRow("None") << 0 << QString() << QByteArray();
        QTest::newRow("12") << 12 << QString() << QByteArray();
        // A negative code is cast to UplinkPacketType unchanged and must still produce nothing.
        QTest::newRow("-1") << -1 << QString() << QByteArray();
    }

    void createsUplinkRecordsWithDefaults()
    {
        QFETCH(int, packetType);
        QFETCH(QString, record);
        QFETCH(QByteArray, image);
        const QVariant created = PacketHelper().createUplink(UplinkPacketType(packetType));
        if (record.isEmpty()) {
            QVERIFY(!created.isValid());
            return;
        }
        QCOMPARE(QString::fromLatin1(created.typeName()), QStringLiteral("t1obc::") + record);
        // The images are compared as upper-case hex, so a failure prints both images in a readable
        // form.
        QCOMPARE(recordBytes(created).toHex().toUpper(), image.toHex().toUpper());
    }
};

QTEST_GUILESS_MAIN(TestPacketHelper)
#include "tst_packethelper.moc"
