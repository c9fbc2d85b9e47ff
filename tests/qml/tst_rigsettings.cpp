// The settings page's radio and rotator groups in the program's window, with tracking running on
// element sets from a loopback HTTPS catalogue (test CA): the switches hand tracking to the
// controllers on the device simulators' pty pairs or to a rigctld on loopback, a port that goes
// away stops them with the serial port message, stopping tracking stops them, the port choices
// survive changing port lists and take typed paths, the checks before a pass reach the devices,
// and the choices are loaded and saved.

#include "devicediscovery.h"
#include "devicesimulator.h"
#include "elementlines.h"
#include "ft817simulator.h"
#include "g5500simulator.h"
#include "hamlibdaemon.h"
#include "httpsstandin.h"
#include "logger.h"
#include "predictercontroller.h"
#include "radio.h"
#include "rotator.h"
#include "simulatorports.h"
#include "stationwindow.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The exact dialog text expected when the radio's serial port fails. It is compared verbatim in
// radioIsStartedAndItsPortFailureShown, so the program's message and this one must change
// together.
const QString radioFailure =
    QStringLiteral("An error has occurred during the communcation with the radio serial port.\n"
                   "The communication has been terminated.\nPlease make sure that the radio and "
                   "the port are connected properly, and that the port is not being used.");

// The window with tracking running.
struct TrackingStation : Station
{
    // Any stored settings the caller passes are kept. The catalogue address and the satellite id
    // are laid over them before Station is built, so those two keys always take the values set in
    // withCatalogue.
    explicit TrackingStation(const HttpsStandIn &server, QVariantMap stored = {})
        : Station(withCatalogue(server, stored))
    {
    }
    // Static so it can run in the member initializer, before the Station base exists. The map is
    // taken by value, so the caller's map is left unchanged.
    static QVariantMap withCatalogue(const HttpsStandIn &server, QVariantMap stored)
    {
        // Points tracking at the loopback server in m_server, so element sets come from the
        // catalogue that init() arms.
        stored.insert("Tracking/catalogueUrl", server.url().toString());
        // Every TrackingStation stores this same satellite id under Tracking/satelliteId.
        stored.insert("Tracking/satelliteId", 99001);
        return stored;
    }
    // Turns the track switch on through the page, then polls the predicter controller for up to 10
    // s. It returns false on a timeout, so callers wrap it in QVERIFY.
    bool startTracking()
    {
        set("trackSwitch", "checked", true);
        return QTest::qWaitFor(
            [this] {
                // The controller is looked up through its QML context name on each poll.
                return contextObject<PredicterController>("predicterController")->isTracking();
            },
            10000);
    }
    // Chooses the row of a combo whose text is given.
    void choose(const char *combo, const QString &text)
    {
        // Stays -1 when find has no row with that text. The QVERIFY2 then fails with the missing
        // model name or port path as its message.
        int index = -1;
        QMetaObject::invokeMethod(item(combo), "find", Q_RETURN_ARG(int, index),
                                  Q_ARG(QString, text));
        QVERIFY2(index >= 0, qPrintable(text));
        set(combo, "currentIndex", index);
    }
};

} // namespace

// Each slot builds its own simulators, ports and window. Only m_server is shared between tests,
// and init() re-arms it before every one.
class RigSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. It trusts the test CA behind the server's certificate, so
    // catalogue downloads over HTTPS pass verification.
    void initTestCase()
    {
        HttpsStandIn::trustTestCa();
        Logger::instance().setLogDir(QString());
    }

    // Runs before each test, so every test starts with the server answering with a body that holds
    // a catalogue built from one default OrbitShape.
    void init() { m_server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}})); }

    // An FT-817 simulator is present the whole time, yet both switches stay disabled with red text
    // until tracking runs. This ties their enabled state to tracking.
    void switchesWaitForTracking()
    {
        SimulatorPorts ports;
        Ft817Simulator radio(ports.path(QStringLiteral("ft817")));
        TrackingStation station(m_server);
        QVERIFY(station.window);
        for (const char *name : {"radioSwitch", "rotatorSwitch"}) {
            QVERIFY(!station.value(name, "enabled").toBool());
            QCOMPARE(station.item(name)->property("palette").value<QPalette>().text().color(),
                     QColor("red"));
        }
        QCOMPARE(station.value("radioSwitch", "text").toString(),
                 QStringLiteral("Radio controlling is only allowed if tracking is running and a "
                                "radio is connected"));
        QVERIFY(station.startTracking());
        // QTRY because the radio switch becomes enabled only after the tracking state reaches the
        // page. The rotator switch is checked once the radio's has changed.
        QTRY_VERIFY(station.value("radioSwitch", "enabled").toBool());
        QVERIFY(station.value("rotatorSwitch", "enabled").toBool());
        QCOMPARE(station.value("rotatorSwitch", "text").toString(),
                 QStringLiteral("Control an antenna rotator"));
    }

    // Hands the FT-817 simulator's pty to the radio controller with tracking running, then removes
    // the port. The switch must clear, the error dialog must show the serial port message, and one
    // log line must be written.
    void radioIsStartedAndItsPortFailureShown()
    {
        SimulatorPorts ports;
        Ft817Simulator radio(ports.path(QStringLiteral("ft817")));
        TrackingStation station(m_server);
        QVERIFY(station.startTracking());
        station.choose("radioModelCombo", QStringLiteral("FT-817"));
        station.choose("radioPortCombo", radio.portPath());
        // Power switching stays off for this run.
        station.set("radioTurnOnOff", "checked", false);
        station.set("radioSwitch", "checked", true);
        // The set-up, then the satellite as tracking follows it.
        QTRY_VERIFY(radio.log().contains(QStringLiteral("mode DIG")));
        QVERIFY(station.contextObject<Radio>("ft817")->isRunning());
        // While the controller runs, the model combo is locked.
        QVERIFY(!station.value("radioModelCombo", "enabled").toBool());

        // vanish takes away the simulator's end of the pty, so the controller's next serial I/O
        // fails.
        radio.vanish();
        QTRY_VERIFY(!station.value("radioSwitch", "checked").toBool());
        QObject *dialog = station.find("settingsErrorDialog");
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Serial port error"));
        QCOMPARE(dialog->property("text").toString(), radioFailure);
        // Exactly one matching line: the failure is logged once, though the switch, the dialog and
        // the controller all react to it.
        QTRY_VERIFY(station.logLines()
                        .filter("Radio error: An error has occurred during "
                                "communcation through the COM port.")
                        .size() == 1);
    }

    // Parking is set to 12/34 before the switch is turned on. The rotator's first logged command
    // is that position. The park box is then toggled while the rotator runs, and the switch is
    // turned off.
    void rotatorIsStartedAndStopped()
    {
        SimulatorPorts ports;
        G5500Simulator rotator(ports.path(QStringLiteral("g5500")));
        TrackingStation station(m_server);
        QVERIFY(station.startTracking());
        station.choose("rotatorPortCombo", rotator.portPath());
        station.set("rotatorParkBox", "checked", true);
        station.set("rotatorParkingAzimuthSpin", "value", 12);
        station.set("rotatorParkingElevationSpin", "value", 34);
        station.set("rotatorSwitch", "checked", true);
        // value(0) gives an empty string until the simulator has logged a command, so QTRY keeps
        // waiting until then.
        QTRY_COMPARE(rotator.log().value(0), QStringLiteral("position 12 34"));
        // "Park between passes" is taken by the running rotator at once.
        auto *g5500 = station.contextObject<Rotator>("g5500");
        QVERIFY(station.value("rotatorParkBox", "enabled").toBool());
        station.set("rotatorParkBox", "checked", false);
        // Checked with no wait: the box's change reaches the running controller in the same call
        // that sets the property.
        QVERIFY(!g5500->parksBetweenPasses());
        station.set("rotatorParkBox", "checked", true);
        QVERIFY(g5500->parksBetweenPasses());
        station.set("rotatorSwitch", "checked", false);
        QTRY_VERIFY(!station.contextObject<Rotator>("g5500")->isRunning());
        // After the stop, the last command the simulator saw is still the parking position.
        QCOMPARE(rotator.log().last(), QStringLiteral("position 12 34"));
    }

    // Each row gives the text the model combo shows, the simulator name used for both
    // DeviceSimulator::create and the pty path, and the controller's QML context name.
    void radioSwitchClearsAndStopsTheRadioWhenTrackingStops_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("simulator");
        QTest::addColumn<QString>("controller");
        QTest::newRow("FT-817") << "FT-817"
                                << "ft817"
                                << "ft817";
        QTest::newRow("TS-2000") << "TS-2000"
                                 << "ts2000"
                                 << "ts2000";
        QTest::newRow("TARN") << "TARN"
                              << "tarnradio"
                              << "tarnradio";
    }

    void radioSwitchClearsAndStopsTheRadioWhenTrackingStops()
    {
        QFETCH(QString, model);
        QFETCH(QString, simulator);
        QFETCH(QString, controller);
        SimulatorPorts ports;
        const std::unique_ptr<DeviceSimulator> device =
            DeviceSimulator::create(simulator, ports.path(simulator));
        // The simulator must have its port ready before the window is built and its port list
        // read.
        QVERIFY(device->isReady());
        TrackingStation station(m_server);
        QVERIFY(station.startTracking());
        station.choose("radioModelCombo", model);
        station.choose("radioPortCombo", device->portPath());
        station.set("radioSwitch", "checked", true);
        // Looked up by the row's controller name, so each model checks its own controller object.
        auto *radio = station.contextObject<Radio>(qPrintable(controller));
        QVERIFY(radio->isRunning());

        // Turning tracking off must disable and uncheck the radio switch, then stop the
        // controller.
        station.set("trackSwitch", "checked", false);
        QTRY_VERIFY(!station.value("radioSwitch", "enabled").toBool());
        QVERIFY(!station.value("radioSwitch", "checked").toBool());
        // The controller stops asynchronously and is given up to 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(!radio->isRunning(), 5000);
    }

    // The port lists change as adapters come and go: the choice stays with its name.
    void portChoicesKeepTheirNameAcrossListChanges_data()
    {
        // The columns are: before, the port list when the choice is made; chosen, the name picked
        // or typed; typed, which picks between typing and selecting; lists, the lists applied one
        // after another; shown, the editText expected at the end.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QList<QStringList>>("lists");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a port plugged in ahead of it")
            << QStringList{"ttyUSB1"} << "ttyUSB1" << false
            << QList<QStringList>{{"ttyACM0", "ttyUSB1"}} << "ttyUSB1";
        QTest::newRow("a port ahead of it removed")
            << QStringList{"ttyACM0", "ttyUSB1", "ttyUSB2"} << "ttyUSB2" << false
            << QList<QStringList>{{"ttyUSB1", "ttyUSB2"}} << "ttyUSB2";
        // With an empty list the field keeps showing the chosen name instead of clearing.
        QTest::newRow("emptied: its name stays") << QStringList{"ttyUSB0", "ttyUSB1"} << "ttyUSB1"
                                                 << false << QList<QStringList>{{}} << "ttyUSB1";
        QTest::newRow("emptied and refilled")
            << QStringList{"ttyUSB0", "ttyUSB1"} << "ttyUSB1" << false
            << QList<QStringList>{{}, {"ttyUSB0", "ttyUSB1"}} << "ttyUSB1";
        QTest::newRow("gone, then back")
            << QStringList{"ttyUSB0", "ttyUSB1"} << "ttyUSB1" << false
            << QList<QStringList>{{"ttyUSB0"}, {"ttyACM0", "ttyUSB0", "ttyUSB1"}} << "ttyUSB1";
        // When the chosen name is gone and other ports remain, the field shows the first remaining
        // port.
        QTest::newRow("gone, others left: the first meanwhile")
            << QStringList{"ttyUSB0", "ttyUSB1"} << "ttyUSB1" << false
            << QList<QStringList>{{"ttyUSB0"}} << "ttyUSB0";
        // A typed path survives lists that never contain it, including an empty one.
        QTest::newRow("a typed path")
            << QStringList{"ttyUSB0"} << "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0" << true
            << QList<QStringList>{{"ttyACM0", "ttyUSB0"}, {}}
            << "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
    }

    void portChoicesKeepTheirNameAcrossListChanges()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, chosen);
        QFETCH(bool, typed);
        QFETCH(QList<QStringList>, lists);
        QFETCH(QString, shown);
        // The port field both groups use, on its own (the window's groups are tested above).
        QStringList ports = before;
        // The second list source reads ports by reference. Assigning a new list to ports and then
        // calling updateSerialPorts feeds that list to the field. The first source always returns
        // no names.
        DeviceDiscovery discovery({[] { return QStringList(); }, [&ports] { return ports; }},
                                  nullptr);
        QQmlEngine engine;
        // Set before create, so the field's bindings resolve deviceDiscovery when the component is
        // instantiated.
        engine.rootContext()->setContextProperty("deviceDiscovery", &discovery);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/settings/PortComboBox.qml")));
        const std::unique_ptr<QObject> field(component.create());
        QVERIFY2(field, qPrintable(component.errorString()));
        // A typed path sets editText, then invokes accepted as pressing Enter would. A listed port
        // sets currentIndex, then invokes activated as a user's pick would.
        if (typed) {
            field->setProperty("editText", chosen);
            QVERIFY(QMetaObject::invokeMethod(field.get(), "accepted"));
        } else {
            int row = -1;
            QMetaObject::invokeMethod(field.get(), "find", Q_RETURN_ARG(int, row),
                                      Q_ARG(QString, chosen));
            QVERIFY(row >= 0);
            field->setProperty("currentIndex", row);
            QVERIFY(QMetaObject::invokeMethod(field.get(), "activated", Q_ARG(int, row)));
        }
        for (const QStringList &list : lists) {
            ports = list;
            discovery.updateSerialPorts();
            // qWait(0) processes pending events, so the field reacts to each list before the next
            // one replaces it.
            QTest::qWait(0);
        }
        // In "gone, then back", ttyUSB1 is chosen at row 1. The list {ttyUSB0} drops it, then
        // {ttyACM0, ttyUSB0, ttyUSB1} brings it back at row 2, and the field must show ttyUSB1
        // again.
        QTRY_COMPARE(field->property("editText").toString(), shown);
    }

    // A path typed in is a port, though no list names it (a pty, a by-id link).
    void aTypedPortPathNeedsNoList()
    {
        SimulatorPorts ports;
        Ft817Simulator radio(ports.path(QStringLiteral("ft817")));
        // Both sources return no names, so the simulator's pty is in no list.
        DeviceDiscovery discovery({[] { return QStringList(); }, [] { return QStringList(); }},
                                  nullptr);
        TrackingStation station(m_server);
        // Replaces the window's deviceDiscovery context property with this one after the window is
        // built.
        station.graph->engine().rootContext()->setContextProperty("deviceDiscovery", &discovery);
        QVERIFY(station.startTracking());
        // Tracking runs but no port is known yet, so the switch stays disabled.
        QVERIFY(!station.value("radioSwitch", "enabled").toBool());
        station.choose("radioModelCombo", QStringLiteral("FT-817"));
        station.set("radioPortCombo", "editText", radio.portPath());
        // Typing the pty path into the combo is enough to enable the switch.
        QTRY_VERIFY(station.value("radioSwitch", "enabled").toBool());
        station.set("radioSwitch", "checked", true);
        QTRY_VERIFY(radio.log().contains(QStringLiteral("mode DIG")));
    }

    // Before a pass, with tracking off: a frequency sent once, the antenna turned and parked.
    void checksReachTheDevicesWithTrackingOff()
    {
        SimulatorPorts ports;
        Ft817Simulator radio(ports.path(QStringLiteral("ft817")));
        G5500Simulator rotator(ports.path(QStringLiteral("g5500")));
        TrackingStation station(m_server);
        // Tracking is never started in this test, so the switch stays disabled throughout.
        QVERIFY(!station.value("radioSwitch", "enabled").toBool());
        station.choose("radioModelCombo", QStringLiteral("FT-817"));
        station.choose("radioPortCombo", radio.portPath());
        // With power switching on, the check must leave the simulator powered on as well as tuned.
        station.set("radioTurnOnOff", "checked", true);
        station.set("radioCheckFrequencyField", "text", "145800000");
        station.click("radioCheckButton");
        // The 145800000 Hz typed into the field must reach the simulator's receive frequency
        // within 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(radio.receiveFrequencyHz(), 145800000L, 10000);
        QVERIFY(radio.isPoweredOn());
        QVERIFY(!radio.isLocked());

        station.choose("rotatorPortCombo", rotator.portPath());
        station.choose("rotatorLineEndingCombo", QStringLiteral("CR"));
        // The rotator simulator is set to CR too, so it parses the commands the rotator check
        // sends.
        rotator.setLineEnding(QStringLiteral("CR"));
        station.set("rotatorCheckAzimuthSpin", "value", 123);
        station.set("rotatorCheckElevationSpin", "value", 45);
        station.click("rotatorTurnButton");
        // Exactly one logged command: the turn sends a single position.
        QTRY_COMPARE(rotator.log(), QStringList{"position 123 45"});
        station.set("rotatorParkingAzimuthSpin", "value", 12);
        station.set("rotatorParkingElevationSpin", "value", 34);
        station.click("rotatorParkButton");
        QTRY_COMPARE(rotator.log(), (QStringList{"position 123 45", "position 12 34"}));
        // The checks drive the rotator's port without starting its controller.
        QVERIFY(!station.contextObject<Rotator>("g5500")->isRunning());
    }

    void hamlibRadioReachesRigctld()
    {
        HamlibDaemon rigctld(QStringLiteral(TARN_RIGCTLD));
        // rigctld must be running before the window is built, since its address goes into the
        // stored settings.
        QVERIFY(rigctld.start());
        // Stored settings select Hamlib, Hamlib model 2, and the daemon's address as the port. The
        // two checks below show that the page loaded them.
        TrackingStation station(m_server, {{"Radio/model", "Hamlib"},
                                           {"Radio/hamlibModel", 2},
                                           {"Radio/COMPort", rigctld.address()}});
        QCOMPARE(station.value("radioHamlibModelCombo", "currentValue").toInt(), 2);
        QCOMPARE(station.value("radioPortCombo", "editText").toString(), rigctld.address());
        QVERIFY(station.startTracking());
        station.set("radioSwitch", "checked", true);
        // The set-up tunes to the satellite chosen (TARN-P) below the downlink, then tracking
        // follows it with its Doppler shift.
        QString tuned;
        // Polls rigctld with "f" for up to 60 s until the reported frequency is within 20 kHz of
        // 437148500 Hz. tuned keeps the last answer for the failure message.
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs((tuned = rigctld.ask("f")).toLong() - 437148500L) < 20000,
                                  qPrintable(tuned), 60000);
        station.set("radioSwitch", "checked", false);
        // Turning the switch off must stop the Hamlib controller within 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(!station.contextObject<Radio>("hamlibRadio")->isRunning(), 5000);
    }

    // Each row is one settings key with a value to store. The page loads it, and saveSettings must
    // write it back.
    void choicesAreLoadedAndSaved_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("radio model") << "Radio/model" << QVariant("TARN");
        QTest::newRow("radio offset") << "Radio/offset" << QVariant(-1235);
        QTest::newRow("radio baud rate") << "Radio/baudRate" << QVariant(9600);
        QTest::newRow("radio switching") << "Radio/shouldRadioTurnOn" << QVariant(true);
        QTest::newRow("radio 5 V out") << "Radio/tarnRadio5VOutSwitchOn" << QVariant(true);
        QTest::newRow("Hamlib radio model") << "Radio/hamlibModel" << QVariant(1020);
        QTest::newRow("rotator model") << "Rotator/model" << QVariant("Hamlib");
        QTest::newRow("Hamlib rotator model") << "Rotator/hamlibModel" << QVariant(602);
        QTest::newRow("rotator baud rate") << "Rotator/baudRate" << QVariant(2400);
        QTest::newRow("rotator 180° elevation") << "Rotator/canDo180Elev" << QVariant(true);
        QTest::newRow("azimuth stop") << "Rotator/azStopPoint" << QVariant(-1);
        QTest::newRow("parking") << "Rotator/shouldPark" << QVariant(true);
        QTest::newRow("parking azimuth") << "Rotator/parkingAz" << QVariant(360);
        QTest::newRow("parking elevation") << "Rotator/parkingElev" << QVariant(45);
        QTest::newRow("rotator line ending") << "Rotator/lineEnding" << QVariant("CR");
        QTest::newRow("minimum pass elevation") << "Tracking/minimumElevation" << QVariant(30);
    }

    void choicesAreLoadedAndSaved()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        // Only this one key is stored before the window loads its settings.
        Station station({{key, value}});
        QVERIFY(station.window);
        // The key is removed after loading, so any value read afterwards can only have come from
        // saveSettings.
        QSettings().remove(key); // what is found after saving was saved
        QVariant saved;
        QVERIFY(QMetaObject::invokeMethod(station.find("settingsPage"), "saveSettings",
                                          Q_RETURN_ARG(QVariant, saved)));
        QVERIFY(saved.toBool());
        // Compared as strings, so a number stored as text still matches the integer from the row.
        QCOMPARE(QSettings().value(key).toString(), value.toString());
    }

    // Each stored value lies outside its spin's range: 25005 for the offset, 360 for the azimuth
    // stop, -1 for parking azimuth, 91 for parking elevation.
    void savedValuesOutOfRangeAreNotTrusted_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("spin");
        QTest::newRow("offset") << "Radio/offset" << 25005 << "radioOffsetSpin";
        QTest::newRow("azimuth stop") << "Rotator/azStopPoint" << 360 << "rotatorAzimuthStopSpin";
        QTest::newRow("parking azimuth")
            << "Rotator/parkingAz" << -1 << "rotatorParkingAzimuthSpin";
        QTest::newRow("parking elevation")
            << "Rotator/parkingElev" << 91 << "rotatorParkingElevationSpin";
    }

    void savedValuesOutOfRangeAreNotTrusted()
    {
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(QString, spin);
        Station station({{key, stored}});
        QVERIFY(station.window);
        // The spin must show 0, not the out-of-range stored value.
        QCOMPARE(station.value(qPrintable(spin), "value").toInt(), 0);
    }

private:
    // Shared by all tests. init() resets its answer before each one.
    HttpsStandIn m_server;
};

QTEST_MAIN(RigSettingsTest)
#include "tst_rigsettings.moc"
