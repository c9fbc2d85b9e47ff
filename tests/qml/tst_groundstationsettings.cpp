// The settings page's "Ground station" group in the program's window, on its real object graph,
// against a stand-in server over loopback: connecting and disconnecting, relayed packets in the
// Packets table with their signal strength, the footer following the link, each state of the link
// (connecting, refused, no answer, lost, reconnecting) with the last failure's reason, and the
// saved choice to reconnect.

#include "decoderframes.h"
#include "gndconnection.h"
#include "gndstandin.h"
#include "logger.h"
#include "silentlistener.h"
#include "stationwindow.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace DownlinkFrames;

namespace {

// Extends Station with helpers that reach the settings page's "groundStationGroup" items by object
// name, plus the link object the window's context offers as "gndConnection". The tests read the
// link's state from this object directly as well as through the group's texts. Each helper looks
// the group up again, so it sees the items as they are at the moment of the call.
struct GroundStation : Station
{
    // Initialised after the inherited Station constructor has run, so the lookup goes through the
    // context that constructor built.
    GNDConnection *link = contextObject<GNDConnection>("gndConnection");

    using Station::Station;

    // Searches only below the group, so an item of the same name elsewhere in the window is not
    // matched. Returns null when either the group or the item is missing.
    QObject *inGroup(const char *name)
    {
        QObject *group = find("groundStationGroup");
        return group ? group->findChild<QObject *>(QLatin1String(name)) : nullptr;
    }
    // Gives an invalid QVariant for a missing item; it converts to empty text, false or an invalid
    // colour, so a check on a missing item fails as a mismatch.
    QVariant value(const char *name, const char *property)
    {
        QObject *item = inGroup(name);
        return item ? item->property(property) : QVariant();
    }
    void set(const char *name, const char *property, const QVariant &v)
    {
        // QObject::setProperty returns false when the item declares no such property (it then adds
        // a dynamic one instead) or the value cannot be converted, so a misspelt property fails
        // the test here.
        QVERIFY(inGroup(name)->setProperty(property, v));
    }
    // Emits the item's "clicked" signal through the meta-object, so the group's handlers run
    // without a mouse event being sent to the window.
    void click(const char *name) { QVERIFY(QMetaObject::invokeMethod(inGroup(name), "clicked")); }
    // Searches the whole window rather than the group, because the footer labels lie outside it.
    QString footer(const char *name) { return find(name)->property("text").toString(); }
    QString status() { return value("connectionStatus", "text").toString(); }
    bool shown(const char *name) { return value(name, "visible").toBool(); }
    // The failure line as the group shows it, or empty while it is hidden.
    QString failure()
    {
        // Visibility decides, not the text, so a hidden line that still holds an old reason counts
        // as no failure.
        return shown("connectionFailure") ? value("connectionFailure", "text").toString()
                                          : QString();
    }
    void connectTo(const QString &host, quint16 port)
    {
        set("ipField", "text", host);
        set("portField", "text", QString::number(port));
        // The port is written as decimal text, as a user would type it, before Connect is clicked.
        click("connectButton");
    }
    // The group's line for a failure that came at time with reason.
    static QString failureLine(const QDateTime &time, const QString &reason)
    {
        // The time is turned to local time before formatting. For example, a refusal gives "Last
        // failure at " followed by the local "yyyy-MM-dd HH:mm:ss" time and ": Connection
        // refused".
        return QStringLiteral("Last failure at %1: %2")
            .arg(time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), reason);
    }
};

} // namespace

// Each slot builds its own GroundStation, and a server where it needs one, on its stack, so the
// window and the link are gone when the slot returns.
class GroundStationSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test slot, so every window below is built after the logger has
    // been given an empty log folder.
    void initTestCase() { Logger::instance().setLogDir(QString()); }

    // Follows one link through its whole course in one window: default fields, connect, the lines
    // the link writes, relayed frames in the table, then disconnect.
    void groupConnectsTheLinkAndRelayedPacketsAreListed()
    {
        GndStandIn server;
        // Listens with its default arguments; the port it reports is what the port field gets
        // below.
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
        // The 70 shown here comes back as "i0070" in what the link writes on connecting.
        QTRY_COMPARE(station.footer("packetLengthLabel"), QStringLiteral("Packet length: 70"));

        station.set("ipField", "text", QStringLiteral("127.0.0.1"));
        station.set("portField", "text", QString::number(server.port()));
        station.click("connectButton");
        // QTRY polls while processing events, since the socket connects asynchronously.
        QTRY_VERIFY(station.link->isConnected());
        QTRY_COMPARE(station.value("connectionStatus", "text").toString(),
                     QStringLiteral("Connected to 127.0.0.1:%1").arg(server.port()));
        QCOMPARE(station.value("connectionStatus", "color").value<QColor>(), QColor("green"));
        // While connected, the address fields and Connect are hidden, so the address can't change
        // under a live link.
        for (const char *hidden : {"ipField", "portField", "connectButton"})
            QVERIFY2(!station.value(hidden, "visible").toBool(), hidden);
        QVERIFY(station.value("disconnectButton", "visible").toBool());
        // On connecting, the link writes "b" and then "i" with the packet length zero-padded to
        // four digits: 70 gives "i0070".
        QTRY_COMPARE(server.received(), QByteArray("b\ni0070\n"));

        // 12500 bit/s, RA128; then a telemetry frame of TARN-P, the satellite an empty store
        // selects, with its signal strength.
        server.send(hex(syncFrame(4, 3)).toLatin1() + '\n');
        // received() keeps everything since the client connected. After the sync frame the link
        // adds "e" and the new length, so 260 gives "i0260" after the earlier two lines.
        QTRY_COMPARE(server.received(), QByteArray("b\ni0070\ne\ni0260\n"));
        QTRY_COMPARE(station.footer("datarateLabel"), QStringLiteral("Datarate: 12500"));
        QCOMPARE(station.footer("packetLengthLabel"), QStringLiteral("Packet length: 260"));
        const QByteArray telemetry = packet(3, 128, 5);
        // The number after "RSSI" becomes the row's signal strength; the letters after it are
        // further fields on the same line.
        server.send(hex(raFrame(telemetry)).toLatin1() + " RSSI -88 a b c d e f\n");
        PacketTableModel *table = station.packetTable();
        // The sync frame makes a row too, so two rows appear, with the telemetry packet at row 0.
        QTRY_COMPARE(table->rowCount(), 2);
        // Roles are looked up by name, so these checks do not depend on the model's role numbers.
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

    // An attempt that fails shows "Disconnected" with the reason; while it runs, "Connecting…"
    // with Connect disabled and Cancel offered.
    void failedAttemptsShowTheirReason_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("server"); // "closed": nothing listens; "silent": no answer
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << "127.0.0.1"
                                 << "closed"
                                 << "Connection refused";
        QTest::newRow("no answer") << "127.0.0.1"
                                   << "silent"
                                   << "No answer from the server within 1.5 s";
        QTest::newRow("unknown host") << "nohost.invalid"
                                      << "closed"
                                      << "Host nohost.invalid not found";
    }

    void failedAttemptsShowTheirReason()
    {
        QFETCH(QString, host);
        QFETCH(QString, server);
        QFETCH(QString, reason);
        SilentListener silent;
        GndStandIn closed;
        QVERIFY(closed.listen());
        const quint16 port = server == "silent" ? silent.port() : closed.port();
        QVERIFY(port != 0);
        // Listening and then closing leaves a port on loopback that nothing listens on, which
        // yields "Connection refused".
        closed.close();
        GroundStation station;
        QVERIFY(station.window);
        // The 1.5 s timeout is the figure that the "no answer" reason quotes.
        station.link->setConnectTimeoutMs(1500);
        QVERIFY(station.failure().isEmpty());
        station.connectTo(host, port);
        // Only the silent server keeps the attempt running long enough to observe "Connecting…"; a
        // refusal ends it at once.
        if (server == "silent") {
            QTRY_COMPARE(station.status(), QStringLiteral("Connecting…"));
            QCOMPARE(station.value("connectionStatus", "color").value<QColor>(),
                     QColor("darkorange"));
            QVERIFY(!station.value("connectButton", "enabled").toBool());
            QVERIFY(station.shown("cancelConnectionButton"));
        }
        // The long wait leaves room for the lookup of the unknown host to fail.
        QTRY_VERIFY_WITH_TIMEOUT(!station.link->lastError().isEmpty(), 30000);
        QTRY_COMPARE(station.status(), QStringLiteral("Disconnected"));
        QCOMPARE(station.value("connectionStatus", "color").value<QColor>(), QColor("red"));
        QCOMPARE(station.link->lastError(), reason);
        QCOMPARE(station.failure(),
                 GroundStation::failureLine(station.link->lastErrorTime(), reason));
        QVERIFY(station.value("connectButton", "enabled").toBool());
        QVERIFY(!station.shown("cancelConnectionButton"));
    }

    void anAttemptCanBeCancelled()
    {
        SilentListener silent;
        QVERIFY(silent.port() != 0);
        // Reconnecting is on so the check below shows that Cancel also leaves no retry waiting.
        GroundStation station({{"GroundStation/reconnectAutomatically", true}});
        QVERIFY(station.window);
        station.connectTo("127.0.0.1", silent.port());
        QTRY_COMPARE(station.status(), QStringLiteral("Connecting…"));
        station.click("cancelConnectionButton");
        QTRY_COMPARE(station.status(), QStringLiteral("Disconnected"));
        QVERIFY(!station.shown("cancelConnectionButton"));
        QVERIFY(station.value("connectButton", "enabled").toBool());
        QVERIFY(!station.link->isWaitingToReconnect());
        // A cancelled attempt records no failure line.
        QVERIFY(station.failure().isEmpty());
    }

    // With "Reconnect automatically" on, a lost connection shows why and when the next attempt
    // comes, and the group follows the link back to "Connected".
    void aLostConnectionIsShownAndReconnected()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        GroundStation station({{"GroundStation/reconnectAutomatically", true}});
        QVERIFY(station.window);
        // Both delays are 3000 ms, which leaves the waiting state on screen long enough for the
        // checks below before the next attempt.
        station.link->setReconnectDelays(3000, 3000);
        station.connectTo("127.0.0.1", server.port());
        const QString connected = QStringLiteral("Connected to 127.0.0.1:%1").arg(server.port());
        QTRY_COMPARE(station.status(), connected);
        // Created after the first connection, so it counts only the client that the reconnect
        // brings.
        QSignalSpy clients(&server, &GndStandIn::clientConnected);

        // Dropping the client from the server side makes the link see the remote host close the
        // connection.
        server.closeClient();
        QTRY_VERIFY(station.link->isWaitingToReconnect());
        const QString reason = QStringLiteral("The remote host closed the connection");
        QCOMPARE(station.link->lastError(), reason);
        // The status gives the time of the next attempt as local HH:mm:ss, taken from the link
        // itself.
        QCOMPARE(station.status(),
                 QStringLiteral("Reconnecting at ") +
                     station.link->nextReconnectAttempt().toLocalTime().toString("HH:mm:ss"));
        QCOMPARE(station.value("connectionStatus", "color").value<QColor>(), QColor("darkorange"));
        QCOMPARE(station.failure(),
                 GroundStation::failureLine(station.link->lastErrorTime(), reason));
        QVERIFY(station.shown("cancelConnectionButton"));
        // The next attempt goes to the address shown.
        QVERIFY(!station.shown("connectButton"));
        QVERIFY(!station.value("ipField", "enabled").toBool());

        // A single new client means exactly one reconnect attempt reached the server.
        QTRY_VERIFY_WITH_TIMEOUT(clients.size() == 1, 30000);
        QTRY_COMPARE(station.status(), connected);
        QVERIFY(station.failure().isEmpty());
        QVERIFY(!station.shown("cancelConnectionButton"));
    }

    // A first attempt that fails is tried again too, until the server answers.
    void aFailedFirstAttemptIsRetriedUntilTheServerAnswers()
    {
        GndStandIn closed;
        QVERIFY(closed.listen());
        const quint16 port = closed.port();
        closed.close();
        GroundStation station({{"GroundStation/reconnectAutomatically", true}});
        QVERIFY(station.window);
        // Short delays make the retries come quickly while the port stays closed.
        station.link->setReconnectDelays(500, 1000);
        station.connectTo("127.0.0.1", port);
        QTRY_VERIFY(station.status().startsWith("Reconnecting at "));
        QCOMPARE(station.link->lastError(), QStringLiteral("Connection refused"));
        QVERIFY(station.failure().endsWith(": Connection refused"));

        GndStandIn server;
        // Listens on the very port the failed attempts went to, so the next retry connects without
        // any input.
        QVERIFY(server.listen(QHostAddress(QHostAddress::LocalHost), port));
        QTRY_COMPARE_WITH_TIMEOUT(station.status(),
                                  QStringLiteral("Connected to 127.0.0.1:%1").arg(port), 30000);
        QVERIFY(station.failure().isEmpty());
    }

    void connectWaitsForAUsablePort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1111") << "1111" << true;
        QTest::newRow("65535") << "65535" << true;
        // 65536 does not fit a quint16; it must disable Connect rather than become port 0.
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
        // Only the enabled state is read, so no server is needed.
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

    // The stored choice sets both the switch and the link. Toggling the switch reaches the link at
    // once. Saving then writes the new value to the store.
    void reconnectChoiceIsLoadedAndSaved()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QVariantMap settings;
        // The "nothing stored" row leaves the key out entirely, so the default decides.
        if (stored.isValid())
            settings.insert("GroundStation/reconnectAutomatically", stored);
        GroundStation station(settings);
        QCOMPARE(station.value("reconnectSwitch", "checked").toBool(), on);
        QCOMPARE(station.link->reconnectAutomatically(), on);

        station.set("reconnectSwitch", "checked", !on);
        QCOMPARE(station.link->reconnectAutomatically(), !on);
        QVariant saved;
        // saveSettings is a QML function, so its result comes back as a QVariant holding the
        // success flag.
        QVERIFY(QMetaObject::invokeMethod(station.find("settingsPage"), "saveSettings",
                                          Q_RETURN_ARG(QVariant, saved)));
        QVERIFY(saved.toBool());
        // A default-constructed QSettings reads the application's store, which is where the page's
        // save went.
        QCOMPARE(QSettings().value("GroundStation/reconnectAutomatically").toBool(), !on);
    }

    void commandPageStaysHiddenWithTheUplinkOff()
    {
        // The waterfall is kept off at start while the bottom section is still shown, so only the
        // uplink state keeps the command page away.
        GroundStation station({{"Soundcard/showWaterfallOnStartup", false}});
        QObject *loader = station.find("commandPageLoader");
        QVERIFY(loader);
        QVERIFY(station.window->property("showBottomSection").toBool());
        // With the loader inactive, the command page is never built, so no item of that name
        // exists.
        QVERIFY(!loader->property("active").toBool());
        QVERIFY(!station.find("commandPage"));
    }
};

// QTEST_MAIN builds the application object and runs the private slots in declaration order, each
// _data slot before its test.
QTEST_MAIN(GroundStationSettingsTest)
#include "tst_groundstationsettings.moc"
