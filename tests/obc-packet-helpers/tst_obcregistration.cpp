/*
 * Checks that registerTypes makes the t1obc records and enumerations known both to Qt's meta-type
 * system and to the QML module "t1obc 1.0". QtTest runs initTestCase before any other slot, so
 * every lookup by name below depends on that one call. The meta-type tests find each type by its
 * qualified name and compare its registered size with its wire size. The QML test builds a
 * 128-byte telemetry image and exposes it, together with a PacketHelper, as context properties. It
 * then runs the embedded probe, which reads nested downlink fields and builds two uplink commands
 * whose byte images are checked here.
 */
#include "obcregistration.h"
#include "packethelper.h"
#include "recordtypes.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

using namespace t1obc;

namespace {

// The refusal test looks for this text inside the QML error string, so it must match the reason
// given when the types are registered.
const QString refusal = QStringLiteral("OBC: Can't create this type in QML.");

// Reads a downlink record and edits uplink commands the way the user interface does.
const char qmlProbe[] = R"(
import QtQml 2.15
import t1obc 1.0

QtObject {
    property int gyroscopeX: telemetry.obc.motionSensor.gyroscope.x
    property int secondRssi: telemetry.acknowledgedCommands[1].receivedRssi
    property int activeObc: telemetry.obc.obcBoardStatus.activeObc
    property string signature: telemetry.signature.toString()
    property int ping: OBC.UplinkPacketType_Ping
    property int batteryType: OBC.DownlinkPacketType_Telemetry3_A
    property int notMonitored: OBC.SolarPanelAntennaStatus_NotMonitored
    property int fastest: OBC.ComTxDatarate_125000bps
    property int batteryPlaceholderType: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3_A, 2).packetType
    property bool unsetGivesNothing: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, 322) === undefined

    function fileDownloadRequest() {
        var request = Packet.createUplink(OBC.UplinkPacketType_FileDownloadRequest)
        request.offset = 0x012345
        request.shouldDelete = 1
        request.txDataRate = OBC.ComTxDatarate_125000bps
        return request
    }

    function measurementRequest() {
        var request = Packet.createUplink(OBC.UplinkPacketType_MeasurementRequest)
        // A nested value read from a var is a copy: edit it, then store it back.
        var pcu = request.pcu
        pcu.selectSdc1InputCurrent = 1
        request.pcu = pcu
        request.intervalPcuSec = 5
        return request
    }
}
)";

} // namespace

// Each slot creates its own engine or values, so the only state shared between slots is the
// registration done at start-up.
class TestObcRegistration : public QObject
{
    Q_OBJECT

private slots:
    // Without this call, QMetaType::type returns UnknownType for every name and the QML import of
    // t1obc fails.
    void initTestCase() { registerTypes(); }

    void recordsAreMetatypesOfTheirByteSize()
    {
        int count = 0;
        // The callback receives a tag whose nested type is the record and the record's unqualified
        // name, so one generic lambda can check every record.
        forEachRecordType([&](auto tag, const char *name) {
            using Record = typename decltype(tag)::type;
            const int type = QMetaType::type(QByteArray("t1obc::") + name);
            QVERIFY2(type != QMetaType::UnknownType, name);
            // A registered size that differs from wireSize would mean the type carries padding or
            // extra members and no longer matches its byte image.
            QCOMPARE(QMetaType::sizeOf(type), Record::wireSize);
            ++count;
        });
        // The groups add up to 52 records, so adding a record to forEachRecordType without
        // updating this sum fails the test.
        QCOMPARE(count, 11 + 16 + 9 + 11 + 1 +
                            4); // status bytes, sub-records, packets, uplink, flags, selections
    }

    void sizesByName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("size");
        QTest::newRow("SpectrumPacket") << QByteArray("t1obc::SpectrumPacket") << 256;
        QTest::newRow("BeaconPacketPA") << QByteArray("t1obc::BeaconPacketPA") << 128;
        QTest::newRow("FileEntry") << QByteArray("t1obc::FileEntry") << 20;
        QTest::newRow("UplinkPingPacket") << QByteArray("t1obc::UplinkPingPacket") << 22;
        QTest::newRow("FileDownloadFlags") << QByteArray("t1obc::FileDownloadFlags") << 1;
        QTest::newRow("MeasurementSelectionObcCom")
            << QByteArray("t1obc::MeasurementSelectionObcCom") << 2;
    }

    void sizesByName()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, size);
        // An unregistered name gives UnknownType, whose size is 0, so the row fails on the
        // comparison instead of crashing.
        QCOMPARE(QMetaType::sizeOf(QMetaType::type(name.constData())), size);
    }

    void enumerationsAreMetatypes_data()
    {
        QTest::addColumn<QByteArray>("name");
        for (const char *name : {"DownlinkPacketType", "DownlinkEncoding", "FileType", "EnergyMode",
                                 "ComTxDatarate", "ComTxPowerLevel", "SolarPanelAntennaStatus",
                                 "UplinkPacketType", "UplinkToggleType", "UplinkResetType"})
            QTest::newRow(name) << QByteArray("t1obc::") + name;
    }

    void enumerationsAreMetatypes()
    {
        QFETCH(QByteArray, name);
        const int type = QMetaType::type(name.constData());
        QVERIFY(type != QMetaType::UnknownType);
        // A type can be registered without carrying IsEnumeration, so registration alone does not
        // prove that QML can use the values as enumerators.
        QVERIFY(QMetaType::typeFlags(type) & QMetaType::IsEnumeration);
    }

    void qmlReadsDownlinkAndWritesUplinkRecords()
    {
        // gyroscope x of motion sensor 2 (-300) at 5 + 38, the second OBC active (bit 1 at 63),
        // the second acknowledged command's signal byte (1: -130 dBm) at 109 + 3 + 2.
        QByteArray bytes(128, '\0');
        // 3 is the onboard telemetry packet type, matching the OnboardTelemetryPacketPA record
        // built from these bytes.
        bytes[0] = 3;
        // The int16 is little-endian: D4 FE reads as 0xFED4, which is 65236, and 65236 - 65536
        // gives the -300 expected for gyroscopeX.
        bytes.replace(43, 2, QByteArray::fromHex("D4FE"));
        bytes[63] = 0x02;
        bytes[114] = 1;
        // The signature takes the last ten bytes, 118 to 127, and the probe reads it back through
        // toString.
        bytes.replace(118, 10, "SIGNATURE!");
        PacketHelper helper;
        QQmlEngine engine;
        // Exposing the helper as "Packet" lets the probe call createDownlink and createUplink as
        // Packet.createDownlink and Packet.createUplink.
        engine.rootContext()->setContextProperty(QStringLiteral("Packet"), &helper);
        // The record goes in by value inside a QVariant, so QML sees a value type and reads nested
        // gadgets such as obc.motionSensor through their properties.
        engine.rootContext()->setContextProperty(
            QStringLiteral("telemetry"),
            QVariant::fromValue(OnboardTelemetryPacketPA::fromBytes(bytes)));
        QQmlComponent component(&engine);
        // With an empty URL, errors carry no file name; the QML text is the only source.
        component.setData(qmlProbe, QUrl());
        // create returns null when the component has errors, so the pointer is checked before any
        // property is read; unique_ptr deletes the probe at the end of the test.
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));

        QCOMPARE(probe->property("gyroscopeX").toInt(), -300);
        QCOMPARE(probe->property("secondRssi").toInt(), -130);
        QCOMPARE(probe->property("activeObc").toInt(), 1);
        QCOMPARE(probe->property("signature").toString(), QStringLiteral("SIGNATURE!"));
        QCOMPARE(probe->property("ping").toInt(), 1);
        QCOMPARE(probe->property("batteryType").toInt(), 131);
        QCOMPARE(probe->property("notMonitored").toInt(), 88);
        QCOMPARE(probe->property("fastest").toInt(), 7);
        // Satellite 2 is HUX-1, where packet type 131 gives BatteryPacketA with type byte 5 rather
        // than 131.
        QCOMPARE(probe->property("batteryPlaceholderType").toInt(), 5);
        // 322 is not a known satellite, so createDownlink returns an invalid QVariant, which QML
        // sees as undefined.
        QVERIFY(probe->property("unsetGivesNothing").toBool());

        QVariant download;
        // A JavaScript function returns var, so Q_RETURN_ARG must be QVariant; the uplink gadget
        // comes back wrapped inside it.
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "fileDownloadRequest",
                                          Q_RETURN_ARG(QVariant, download)));
        QVERIFY(download.canConvert<UplinkFileDownloadRequestPacket>());
        // Byte 12 holds the flags (shouldDelete 0x80 plus rate 7 in bits 6..4 gives 0xF0), and
        // bytes 13 to 15 hold the offset big-endian.
        QCOMPARE(download.value<UplinkFileDownloadRequestPacket>().toByteArray().mid(12, 4),
                 QByteArray::fromHex("F0012345"));

        QVariant measurement;
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "measurementRequest",
                                          Q_RETURN_ARG(QVariant, measurement)));
        QVERIFY(measurement.canConvert<UplinkMeasurementRequestPacket>());
        const QByteArray image = measurement.value<UplinkMeasurementRequestPacket>().toByteArray();
        // The PCU selection spans bytes 10 and 11 little-endian, and selectSdc1InputCurrent is bit
        // 15, so only byte 11 becomes 0x80; had the probe not stored pcu back, both bytes would
        // stay zero.
        QCOMPARE(image.mid(10, 2), QByteArray::fromHex("0080"));
        // Byte 16 is intervalPcuSec, after the solar interval at byte 15.
        QCOMPARE(int(image.at(16)), 5);
    }

    void qmlRefusesToCreateLibraryTypes_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("OBC") << QByteArray("OBC");
        QTest::newRow("UplinkHelper") << QByteArray("UplinkHelper");
        QTest::newRow("SpectrumPacket") << QByteArray("SpectrumPacket");
    }

    void qmlRefusesToCreateLibraryTypes()
    {
        QFETCH(QByteArray, type);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A "Type {}" object declaration makes the engine try to instantiate the type, which
        // triggers the uncreatable-type error at compile time.
        component.setData(
            "import QtQml 2.15\nimport t1obc 1.0\nQtObject { property var x: " + type + " {} }\n",
            QUrl());
        // isError is checked right after setData because the refusal happens while compiling,
        // before create is ever called.
        QVERIFY(component.isError());
        QVERIFY2(component.errorString().contains(refusal), qPrintable(component.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestObcRegistration)
#include "tst_obcregistration.moc"
