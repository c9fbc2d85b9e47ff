// The settings page's "Ground station" group in the program's window, on its real object graph,
// against a stand-in server over loopback: connecting and disconnecting, relayed packets in the
// Packets table with their signal strength, the footer following the link, and the saved choice
// to reconnect.

#include "decoderframes.h"
#include "gndconnection.h"
#include "gndstandin.h"
#include "logger.h"
#include "stationwindow.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace DownlinkFrames;

namespace {

struct GroundStation : Station
{
    GNDConnection *link = contextObject<GNDConnection>("gndConnection");

    using Station::Station;

    QObject *inGroup(const char *name)
    {
        QObject *group = find("groundStationGroup");
        return group ? group->findChild<QObject *>(QLatin1String(name)) : nullptr;
    }
    QVariant value(const char *name, const char *property)
    {
        QObject *item = inGroup(name);
        return item ? item->property(property) : QVariant();
    }
    void set(const char *name, const char *property, const QVariant &v)
    {
        QVERIFY(inGroup(name)->setProperty(property, v));
    }
    void click(const char *name) { QVERIFY(QMetaObject::invokeMethod(inGroup(name), "clicked")); }
    QString footer(const char *name) { return find(name)->property("text").toString(); }
};

} // namespace

class GroundStationSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Logger::instance().setLogDir(QString()); }

    void groupConnectsTheLinkAndRelayedPacketsAreListed()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        GroundStation station;
        QVERIFY(station.window);
        QCOMPARE(station.value("connectionStatus", "text").toString(),
                 QStringLiteral("Disconnected"));
        QCOMPARE(station.value("connectionStatus", "color").value<QColor>(), QColor("red"));
        // The command line's server (the build's default) fills the fields.
        QCOMPARE(station.value("portField", "text").toString(), QStringLiteral("1111"));
        QVERIFY(!station.value("disconnectButton", "visible").toBool());
        // The decoder has set the receivers to sync frames.
        QTRY_VERIFY_WITH_TIMEOUT(station.listeningForSync, 10000);
        QTRY_COMPARE(station.footer("packetLengthLabel"), QStringLiteral("Packet length: 70"));

        station.set("ipField", "text", QStringLiteral("127.0.0.1"));
        station.set("portField", "text", QString::number(server.port()));
        station.click("connectButton");
        QTRY_VERIFY(station.link->isConnected());
        QTRY_COMPARE(station.value("connectionStatus", "text").toString(),
                     QStringLiteral("Connected to 127.0.0.1:%1").arg(server.port()));
        QCOMPARE(station.value("connectionStatus", "color").value<QColor>(), QColor("green"));
        for (const char *hidden : {"ipField", "portField", "connectButton"})
            QVERIFY2(!station.value(hidden, "visible").toBool(), hidden);
        QVERIFY(station.value("disconnectButton", "visible").toBool());
        QTRY_COMPARE(server.received(), QByteArray("b\ni0070\n"));

        // 12500 bit/s, RA128; then a telemetry frame of TARN-P, the satellite an empty store
        // selects, with its signal strength.
        server.send(hex(syncFrame(4, 3)).toLatin1() + '\n');
        QTRY_COMPARE(server.received(), QByteArray("b\ni0070\ne\ni0260\n"));
        QTRY_COMPARE(station.footer("datarateLabel"), QStringLiteral("Datarate: 12500"));
        QCOMPARE(station.footer("packetLengthLabel"), QStringLiteral("Packet length: 260"));
        const QByteArray telemetry = packet(3, 128, 5);
        server.send(hex(raFrame(telemetry)).toLatin1() + " RSSI -88 a b c d e f\n");
        PacketTableModel *table = station.packetTable();
        QTRY_COMPARE(table->rowCount(), 2);
        const QHash<int, QByteArray> roles = table->roleNames();
        // Newest on top.
        QCOMPARE(table->data(table->index(0, 0), roles.key("source")).toString(),
                 QStringLiteral("GNDConnection"));
        QCOMPARE(table->data(table->index(0, 0), roles.key("rssi")).toInt(), -88);
        QCOMPARE(table->data(table->index(0, 0), roles.key("encoding")).toString(),
                 QStringLiteral("RA128"));

        station.click("disconnectButton");
        QTRY_VERIFY(!station.link->isConnected());
        QTRY_COMPARE(station.value("connectionStatus", "text").toString(),
                     QStringLiteral("Disconnected"));
        QVERIFY(station.value("connectButton", "visible").toBool());
    }

    void connectWaitsForAUsablePort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1111") << "1111" << true;
        QTest::newRow("65535") << "65535" << true;
        QTest::newRow("65536 would wrap") << "65536" << false;
        QTest::newRow("six digits") << "999999" << false;
        QTest::newRow("empty") << "" << false;
    }

    void connectWaitsForAUsablePort()
    {
        QFETCH(QString, port);
        QFETCH(bool, enabled);
        GroundStation station;
        station.set("portField", "text", port);
        QCOMPARE(station.value("connectButton", "enabled").toBool(), enabled);
    }

    void reconnectChoiceIsLoadedAndSaved_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("nothing stored") << QVariant() << false;
        QTest::newRow("on") << QVariant(true) << true;
        QTest::newRow("off") << QVariant(false) << false;
    }

    void reconnectChoiceIsLoadedAndSaved()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QVariantMap settings;
        if (stored.isValid())
            settings.insert("GroundStation/reconnectAutomatically", stored);
        GroundStation station(settings);
        QCOMPARE(station.value("reconnectSwitch", "checked").toBool(), on);
        QCOMPARE(station.link->reconnectAutomatically(), on);

        station.set("reconnectSwitch", "checked", !on);
        QCOMPARE(station.link->reconnectAutomatically(), !on);
        QVariant saved;
        QVERIFY(QMetaObject::invokeMethod(station.find("settingsPage"), "saveSettings",
                                          Q_RETURN_ARG(QVariant, saved)));
        QVERIFY(saved.toBool());
        QCOMPARE(QSettings().value("GroundStation/reconnectAutomatically").toBool(), !on);
    }

    void commandPageStaysHiddenWithTheUplinkOff()
    {
        GroundStation station({{"Soundcard/showWaterfallOnStartup", false}});
        QObject *loader = station.find("commandPageLoader");
        QVERIFY(loader);
        QVERIFY(station.window->property("showBottomSection").toBool());
        QVERIFY(!loader->property("active").toBool());
        QVERIFY(!station.find("commandPage"));
    }
};

QTEST_MAIN(GroundStationSettingsTest)
#include "tst_groundstationsettings.moc"
