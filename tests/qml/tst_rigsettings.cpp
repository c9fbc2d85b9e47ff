// The settings page's radio and rotator groups in the program's window, with tracking running on
// element sets from a loopback HTTPS catalogue (test CA): the switches hand tracking to the
// controllers on the device simulators' pty pairs or to a rigctld on loopback, a port that goes
// away stops them with the serial port message, and the choices are loaded and saved.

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
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString radioFailure =
    QStringLiteral("An error has occurred during the communcation with the radio serial port.\n"
                   "The communication has been terminated.\nPlease make sure that the radio and "
                   "the port are connected properly, and that the port is not being used.");

// The window with tracking running.
struct TrackingStation : Station
{
    explicit TrackingStation(const HttpsStandIn &server, QVariantMap stored = {})
        : Station(withCatalogue(server, stored))
    {
    }
    static QVariantMap withCatalogue(const HttpsStandIn &server, QVariantMap stored)
    {
        stored.insert("Tracking/catalogueUrl", server.url().toString());
        stored.insert("Tracking/satelliteId", 99001);
        return stored;
    }
    bool startTracking()
    {
        set("trackSwitch", "checked", true);
        return QTest::qWaitFor(
            [this] {
                return contextObject<PredicterController>("predicterController")->isTracking();
            },
            10000);
    }
    // Chooses the row of a combo whose text is given.
    void choose(const char *combo, const QString &text)
    {
        int index = -1;
        QMetaObject::invokeMethod(item(combo), "find", Q_RETURN_ARG(int, index),
                                  Q_ARG(QString, text));
        QVERIFY2(index >= 0, qPrintable(text));
        set(combo, "currentIndex", index);
    }
};

} // namespace

class RigSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        HttpsStandIn::trustTestCa();
        Logger::instance().setLogDir(QString());
    }

    void init() { m_server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}})); }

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
        QTRY_VERIFY(station.value("radioSwitch", "enabled").toBool());
        QVERIFY(station.value("rotatorSwitch", "enabled").toBool());
        QCOMPARE(station.value("rotatorSwitch", "text").toString(),
                 QStringLiteral("Control an antenna rotator"));
    }

    void radioIsStartedAndItsPortFailureShown()
    {
        SimulatorPorts ports;
        Ft817Simulator radio(ports.path(QStringLiteral("ft817")));
        TrackingStation station(m_server);
        QVERIFY(station.startTracking());
        station.choose("radioModelCombo", QStringLiteral("FT-817"));
        station.choose("radioPortCombo", radio.portPath());
        station.set("radioTurnOnOff", "checked", false);
        station.set("radioSwitch", "checked", true);
        // The set-up, then the satellite as tracking follows it.
        QTRY_VERIFY(radio.log().contains(QStringLiteral("mode DIG")));
        QVERIFY(station.contextObject<Radio>("ft817")->isRunning());
        QVERIFY(!station.value("radioModelCombo", "enabled").toBool());

        radio.vanish();
        QTRY_VERIFY(!station.value("radioSwitch", "checked").toBool());
        QObject *dialog = station.find("settingsErrorDialog");
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Serial port error"));
        QCOMPARE(dialog->property("text").toString(), radioFailure);
        QTRY_VERIFY(station.logLines()
                        .filter("Radio error: An error has occurred during "
                                "communcation through the COM port.")
                        .size() == 1);
    }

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
        QTRY_COMPARE(rotator.log().value(0), QStringLiteral("position 12 34"));
        station.set("rotatorSwitch", "checked", false);
        QTRY_VERIFY(!station.contextObject<Rotator>("g5500")->isRunning());
        QCOMPARE(rotator.log().last(), QStringLiteral("position 12 34"));
    }

    void hamlibRadioReachesRigctld()
    {
        HamlibDaemon rigctld(QStringLiteral(TARN_RIGCTLD));
        QVERIFY(rigctld.start());
        TrackingStation station(m_server, {{"Radio/model", "Hamlib"},
                                           {"Radio/hamlibModel", 2},
                                           {"Radio/COMPort", rigctld.address()}});
        QCOMPARE(station.value("radioHamlibModelCombo", "currentValue").toInt(), 2);
        QCOMPARE(station.value("radioPortCombo", "editText").toString(), rigctld.address());
        QVERIFY(station.startTracking());
        station.set("radioSwitch", "checked", true);
        // The set-up tunes to the satellite chosen (TARN-P) below the downlink, then tracking
        // follows it with its Doppler shift.
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(rigctld.ask("f").toLong() - 437148500L) < 20000,
                                  qPrintable(rigctld.ask("f")), 10000);
        station.set("radioSwitch", "checked", false);
        QTRY_VERIFY_WITH_TIMEOUT(!station.contextObject<Radio>("hamlibRadio")->isRunning(), 5000);
    }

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
    }

    void choicesAreLoadedAndSaved()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        Station station({{key, value}});
        QVERIFY(station.window);
        QSettings().remove(key); // what is found after saving was saved
        QVariant saved;
        QVERIFY(QMetaObject::invokeMethod(station.find("settingsPage"), "saveSettings",
                                          Q_RETURN_ARG(QVariant, saved)));
        QVERIFY(saved.toBool());
        QCOMPARE(QSettings().value(key).toString(), value.toString());
    }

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
        QCOMPARE(station.value(qPrintable(spin), "value").toInt(), 0);
    }

private:
    HttpsStandIn m_server;
};

QTEST_MAIN(RigSettingsTest)
#include "tst_rigsettings.moc"
