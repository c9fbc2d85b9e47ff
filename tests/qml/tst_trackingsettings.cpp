// The settings page's tracking group in the program's window, tracking a satellite whose
// element sets come from a loopback HTTPS catalogue (test CA): the live display, the pass list
// and sky plot, the element set in use, the SDR's Doppler correction fed by the tracking loop,
// the failure dialogs, coordinates out of range and the saved station.

#include "elementlines.h"
#include "httpsstandin.h"
#include "logger.h"
#include "predictercontroller.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "stationwindow.h"

#include <QApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

// Wraps the shared Station fixture so that every window in this file reads its element sets from
// the given loopback server and, unless the stored map names one, from satellite 99001. It also
// adds property helpers that address QML items by object name.
struct TrackingStation : Station
{
    // As a default member initializer, this runs only after the Station base constructor has
    // finished, so the context object is looked up in a window that already exists.
    PredicterController *controller = contextObject<PredicterController>("predicterController");

    // The stored settings pass through withCatalogue before the base is built, so the catalogue
    // address is in place before the window first reads its settings. The receiver backend is
    // moved into Station, and a null backend is the default.
    TrackingStation(const HttpsStandIn &server, QVariantMap stored = {},
                    std::shared_ptr<SdrBackend> sdr = nullptr)
        : Station(withCatalogue(server, stored), {}, std::move(sdr))
    {
    }
    // This is static because it is called in the base-class initializer, before any member of this
    // struct exists. It copies the map it receives, so the caller's map is not changed.
    static QVariantMap withCatalogue(const HttpsStandIn &server, QVariantMap stored)
    {
        // The catalogue address is always overwritten, so a stored map cannot point the window at
        // any other server.
        stored.insert("Tracking/catalogueUrl", server.url().toString());
        // A satellite id the caller already stored is kept. For example,
        // stationFillsFromTheSavedSettings inserts 58471 first, so 99001 never applies there.
        if (!stored.contains("Tracking/satelliteId"))
            stored.insert("Tracking/satelliteId", 99001);
        return stored;
    }
    QVariant value(const char *name, const char *property)
    {
        QObject *item = find(name);
        // When no item has that name, an invalid QVariant is returned, which reads as an empty
        // string, false or 0 in the checks below.
        return item ? item->property(property) : QVariant();
    }
    void set(const char *name, const char *property, const QVariant &v)
    {
        // setProperty returns false for a property the item does not declare, so a misspelt
        // property name fails the check here instead of silently adding a dynamic property.
        QVERIFY(find(name)->setProperty(property, v));
    }
    // The same named dialog reports both tracking failures and rejected coordinates, so the tests
    // below read its title and text to tell them apart.
    QObject *dialog() { return find("settingsErrorDialog"); }
};

} // namespace

// Each private slot builds its own server and station. The *_data slots supply rows to the slot of
// the same name without the suffix.
class TrackingSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The test CA is trusted once, before any station is built, so the HTTPS download from the
        // loopback server can be verified in every test.
        HttpsStandIn::trustTestCa();
        Logger::instance().setLogDir(QString());
    }

    void trackingShowsLookAnglesPassesAndSkyPlot()
    {
        HttpsStandIn server;
        // The catalogue holds one element set built from a default OrbitShape, which the tests
        // treat as a satellite that rises over the default station.
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        TrackingStation station(server);
        QVERIFY(station.window);
        // Before tracking starts, the look angles show "N/A" and the live display is disabled.
        QCOMPARE(station.value("azimuthValue", "text").toString(), QStringLiteral("N/A"));
        QVERIFY(!station.value("liveTrackingDisplay", "enabled").toBool());

        QSignalSpy data(station.controller, &PredicterController::trackingDataSignal);
        station.set("trackSwitch", "checked", true);
        // The long timeout covers the download from the server and the start of the tracking loop.
        QTRY_VERIFY_WITH_TIMEOUT(station.controller->isTracking(), 10000);
        // At least one trackingDataSignal must arrive, so that data.last() below holds a real
        // tick.
        QVERIFY(data.wait(3000));
        QTRY_VERIFY(station.value("azimuthValue", "text").toString() != "N/A");
        // Azimuth and elevation are shown with exactly one decimal, with an optional minus sign.
        // Doppler is shown in whole hertz.
        const QRegularExpression oneDecimal("^-?\\d+\\.\\d$");
        QVERIFY(oneDecimal.match(station.value("azimuthValue", "text").toString()).hasMatch());
        QVERIFY(oneDecimal.match(station.value("elevationValue", "text").toString()).hasMatch());
        QVERIFY(QRegularExpression("^-?\\d+$")
                    .match(station.value("dopplerValue", "text").toString())
                    .hasMatch());
        QVERIFY(station.value("aosValue", "text").toString() != "N/A");
        // The satellite chosen at start (TARN-P) gave the controller its frequency and prefix.
        const QList<QVariant> tick = data.last();
        // 4.3715 is 437150000 / 100000000, so argument 4 scaled to 437.15 MHz must equal argument
        // 2 minus 437150000. For example, if argument 4 is 1000, argument 2 must be 437154371.5.
        QVERIFY(std::fabs(tick[2].toDouble() - 437150000 - tick[4].toDouble() * 4.3715) < 1e-3);
        // The tracking loop writes its data under the station's tle directory, in a file named
        // with the satellite's prefix.
        QTRY_VERIFY(QFile::exists(station.dir.path() + "/tle/tarnp_trackingdata.txt"));
        QVERIFY(station.value("liveTrackingDisplay", "enabled").toBool());
        // TARN-P, the satellite an empty store selects, is on 437.15 MHz.
        QCOMPARE(station.value("dopplerLabel", "text").toString(),
                 QStringLiteral("Doppler@437.15 Mhz [Hz]:"));

        // Five passes listed; the sky plot draws the first.
        QTRY_COMPARE(station.value("passList", "count").toInt(), 5);
        // The sky plot's track for the first pass holds 60 points.
        QTRY_COMPARE(station.value("skyPlot", "track").toList().size(), 60);
        // North up, East right; the horizon on the rim, the zenith in the middle.
        QObject *group = station.find("trackingGroup");
        // The expected points are computed from the item's own size and radius, so the checks hold
        // at any window size.
        const QSizeF plot(station.value("skyPlot", "width").toReal(),
                          station.value("skyPlot", "height").toReal());
        const qreal rim = station.value("skyPlot", "radius").toReal();
        // skyPoint is a QML function on the group, so it is called through the meta-object system
        // and its QVariant result is converted to a point.
        const auto skyPoint = [group](double azimuth, double elevation) {
            QVariant point;
            QMetaObject::invokeMethod(group, "skyPoint", Q_RETURN_ARG(QVariant, point),
                                      Q_ARG(QVariant, azimuth), Q_ARG(QVariant, elevation));
            return point.toPointF();
        };
        // At 90° elevation the azimuth does not matter: 123° still lands on the centre.
        QCOMPARE(skyPoint(123, 90), QPointF(plot.width() / 2, plot.height() / 2));
        // Azimuth 0° at the horizon lies one radius straight up from the centre. For example, with
        // a 300 by 300 plot and a rim of 100, this is (150, 50).
        QCOMPARE(skyPoint(0, 0), QPointF(plot.width() / 2, plot.height() / 2 - rim));
        // Azimuth 90° at 45° elevation lies half a radius to the right. With the same numbers,
        // this is (200, 150).
        QCOMPARE(skyPoint(90, 45), QPointF(plot.width() / 2 + rim / 2, plot.height() / 2));

        // While tracking, the station and the satellite stay as they are.
        QVERIFY(!station.value("latitudeField", "enabled").toBool());
        // The satellite choice is locked as well as the coordinates, and both unlock once tracking
        // stops.
        QVERIFY(!station.value("satelliteCombo", "enabled").toBool());
        station.set("trackSwitch", "checked", false);
        QTRY_VERIFY(!station.controller->isTracking());
        QVERIFY(station.value("latitudeField", "enabled").toBool());
        QVERIFY(station.value("satelliteCombo", "enabled").toBool());
    }

    void sdrFollowsTheTrackingDoppler()
    {
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        // The replay backend carries no sample data, offers one device name and idles when it
        // reaches the end, so the device list below has exactly one entry.
        auto sdr = std::make_shared<SdrReplayBackend>(QByteArray(), QStringList{"Replay dongle"},
                                                      SdrReplayBackend::AtEnd::Idle,
                                                      QDateTime::currentDateTimeUtc());
        TrackingStation station(server, {}, sdr);
        auto *sdrThread = station.contextObject<SDRThread>("sdrThread");
        // The device list fills asynchronously, so the test waits for the single entry before
        // selecting it.
        QTRY_COMPARE(station.value("sdrDeviceCombo", "count").toInt(), 1);
        station.set("sdrDeviceCombo", "currentIndex", 0);
        // Doppler correction is switched on before reading starts, so the thread applies the shift
        // from the first tick.
        station.set("sdrDopplerCorrection", "checked", true);
        station.set("sdrSwitch", "checked", true);
        QVERIFY(sdrThread->reading());

        QSignalSpy data(station.controller, &PredicterController::trackingDataSignal);
        station.set("trackSwitch", "checked", true);
        QVERIFY(data.wait(10000));
        // The receiver's oscillator takes the shift at TARN-P's 437.15 MHz, whole hertz.
        const auto expected = [&data] {
            // The shift is scaled to 437.15 MHz and truncated to whole hertz. For example, if
            // argument 4 is 1000, this gives 4371.5, truncated to 4371; if it is -1000, it gives
            // -4371.
            return static_cast<int>(data.last()[4].toDouble() * (437150000 / 100000000.0));
        };
        // The lambda rereads the latest tick on every retry, because the thread receives the shift
        // asynchronously and ticks keep arriving.
        QTRY_COMPARE(sdrThread->dopplerFrequency(), expected());
        // A zero result would also match a thread that never received a shift, so a non-zero value
        // is required as well.
        QVERIFY(sdrThread->dopplerFrequency() != 0);
        // The receiver is switched off before the station is destroyed at the end of the test.
        station.set("sdrSwitch", "checked", false);
    }

    void failuresClearTheSwitchAndAreReported_data()
    {
        QTest::addColumn<QByteArray>("catalogueText");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logLine");
        // An epoch 30 days old combined with a mean-motion derivative of 0.5 is the case this row
        // expects to be reported as decayed.
        OrbitShape decayed;
        decayed.epoch = QDateTime::currentDateTimeUtc().addDays(-30);
        decayed.meanMotionDot = 0.5;
        OrbitShape thirtyDegrees;
        thirtyDegrees.inclinationDeg = 30;
        // An HTML body contains no element lines, so no element set can be parsed from the
        // download.
        QTest::newRow("no element set")
            << QByteArray("<!DOCTYPE html>\n") << QVariantMap()
            << "The TLE data is loaded from CelesTrak's list of active satellites (%1), and it "
               "could not be loaded from a local file either.\nIf the server is unreachable, "
               "rename one of the previous TLE files to \"manual.txt\" and try enabling tracking."
               "\n\nIt is possible that the satellite ID currently in use is not be valid. Set a "
               "new value, if that is the case!"
            << "Tracking error: Tracking could not be started without TLE data.";
        QTest::newRow("decayed")
            << catalogue({decayed}) << QVariantMap()
            << "It appears that the satellite has decayed.\nTry updating the TLE."
            << "Tracking error: The satellite appears to have decayed.";
        // A saved station in the far South: a 30° orbit never rises there.
        QTest::newRow("never visible")
            << catalogue({thirtyDegrees}) << QVariantMap{{"Tracking/stationLat", "-80,00000"}}
            << "It appears that the satellite is never visible from your station.\n\n"
               "                    Try updating the TLE and changing the parameters of your "
               "station."
            << "Tracking error: The satellite is never visible from the location specified.";
    }

    void failuresClearTheSwitchAndAreReported()
    {
        QFETCH(QByteArray, catalogueText);
        QFETCH(QVariantMap, stored);
        QFETCH(QString, text);
        QFETCH(QString, logLine);
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogueText);
        TrackingStation station(server, stored);
        station.set("trackSwitch", "checked", true);
        // The switch turns itself off once the failure is detected, which can take as long as the
        // download does.
        QTRY_VERIFY_WITH_TIMEOUT(!station.value("trackSwitch", "checked").toBool(), 10000);
        QObject *dialog = station.dialog();
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(),
                 QStringLiteral("Error with tracking the satellite"));
        QCOMPARE(dialog->property("text").toString(),
                 text.contains("%1") ? text.arg(server.url().toString()) : text);
        const QStringList lines = station.logLines().filter("Tracking error: ");
        // Exactly one tracking error is logged for each failure, so the same error is not reported
        // twice.
        QCOMPARE(lines.size(), 1);
        // The log line carries a prefix before the message, so only its ending is compared.
        QVERIFY2(lines.first().endsWith(": " + logLine), qPrintable(lines.first()));
    }

    void coordinatesOutOfRangeDoNotStartTracking_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString latitudeText =
            QStringLiteral("Only a value between 0 and 90 can be set for latitude.");
        const QString longitudeText =
            QStringLiteral("Only a value between 0 and 180 can be set for longitude.");
        QTest::newRow("latitude 95") << "95"
                                     << "19.04804"
                                     << "Invalid latitude" << latitudeText;
        // An emptied latitude field is rejected like an out-of-range value.
        QTest::newRow("latitude emptied") << ""
                                          << "19.04804"
                                          << "Invalid latitude" << latitudeText;
        QTest::newRow("longitude 181") << "47.48675"
                                       << "181"
                                       << "Invalid longitude" << longitudeText;
        // When both coordinates are out of range, only the latitude is reported.
        QTest::newRow("both: latitude first") << "90.5"
                                              << "200"
                                              << "Invalid latitude" << latitudeText;
    }

    void coordinatesOutOfRangeDoNotStartTracking()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, title);
        QFETCH(QString, text);
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        TrackingStation station(server);
        QVERIFY(station.window);
        station.set("latitudeField", "text", latitude);
        station.set("longitudeField", "text", longitude);
        QSignalSpy loading(station.controller, &PredicterController::loadingChanged);
        QSignalSpy stations(station.controller, &PredicterController::changeStationInPredicter);
        station.set("trackSwitch", "checked", true);
        // Rejected coordinates are caught before the check returns, so no retry loop is needed
        // here.
        QVERIFY(!station.value("trackSwitch", "checked").toBool());
        QObject *dialog = station.dialog();
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), title);
        QCOMPARE(dialog->property("text").toString(), text);
        // Nothing reached the tracking controller: no station of 0°, no download.
        QTest::qWait(200);
        QCOMPARE(stations.count(), 0);
        QCOMPARE(loading.count(), 0);
        QVERIFY(!station.controller->isTracking());
        // The rejected text stays in the field, so the user can correct it.
        QCOMPARE(station.value("latitudeField", "text").toString(), latitude);
    }

    // The element set in use and the passes it gives, shown once loaded and still with tracking
    // off; an old set in the warning colour; the minimum elevation thins the list.
    void elementSetAndPassesStayWithTrackingOff_data()
    {
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<bool>("stale");
        QTest::newRow("fresh") << 2 << false;
        // The name of this row puts the stale threshold at 14 days.
        QTest::newRow("older than 14 days") << 20 << true;
    }

    void elementSetAndPassesStayWithTrackingOff()
    {
        QFETCH(int, ageDays);
        QFETCH(bool, stale);
        OrbitShape shape;
        shape.epoch = QDateTime::currentDateTimeUtc().addDays(-ageDays);
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({shape}));
        TrackingStation station(server);
        // Before any download, the label reports that no element set has been loaded.
        QCOMPARE(station.value("elementSetLabel", "text").toString(),
                 QStringLiteral("Element set: none loaded"));
        station.set("trackSwitch", "checked", true);
        QTRY_VERIFY_WITH_TIMEOUT(station.controller->isTracking(), 10000);
        QTRY_COMPARE(station.value("passList", "count").toInt(), 5);
        station.set("trackSwitch", "checked", false);
        QTRY_VERIFY(!station.controller->isTracking());

        const QString label = station.value("elementSetLabel", "text").toString();
        // The epoch is exactly ageDays before now, so the age is shown with one decimal as ageDays
        // followed by ".0". The source is reported as the download.
        QVERIFY2(label.startsWith("Element set: epoch " +
                                  shape.epoch.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                                  " UTC, " + QString::number(ageDays) +
                                  ".0 days old, from download"),
                 qPrintable(label));
        QCOMPARE(station.value("elementSetLabel", "stale").toBool(), stale);
        // The warning colour is used exactly when the set is marked stale.
        QCOMPARE(station.value("elementSetLabel", "color").value<QColor>() == QColor("darkorange"),
                 stale);
        // The pass list keeps its five entries after tracking is switched off.
        QCOMPARE(station.value("passList", "count").toInt(), 5);
        QObject *group = station.find("trackingGroup");
        QVariant text;
        // passText is a QML function, so the first pass map from the controller is handed to it as
        // a QVariant.
        QMetaObject::invokeMethod(group, "passText", Q_RETURN_ARG(QVariant, text),
                                  Q_ARG(QVariant, station.controller->passes().first()));
        QVERIFY2(QRegularExpression("\\), az\\. \\d+° – \\d+°, max\\. \\d+\\.\\d°$")
                     .match(text.toString())
                     .hasMatch(),
                 qPrintable(text.toString()));

        // Raising the minimum elevation recomputes the passes. Every pass left must peak at 45° or
        // more.
        station.set("minimumElevationSpin", "value", 45);
        const auto allHigh = [&station] {
            const QVariantList passes = station.controller->passes();
            return std::all_of(passes.begin(), passes.end(), [](const QVariant &pass) {
                return pass.toMap().value("maxElevation").toDouble() >= 45;
            });
        };
        QTRY_VERIFY(allHigh());
        // The minimum elevation set on the spin box is what gets saved to the store.
        QVERIFY(station.saveSettings());
        QCOMPARE(QSettings().value("Tracking/minimumElevation").toInt(), 45);
    }

    void stationFillsFromTheSavedSettings_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QStringList>(
            "shown"); // latitude, North/South, longitude, West/East, altitude, id
        // With nothing stored, the default coordinates, North, East and altitude 275 are shown,
        // along with the id 58471 inserted in the test.
        QTest::newRow("defaults") << QVariantMap() << QStringList{"47.48675", "North", "19.04804",
                                                                  "East",     "275",   "58471"};
        // A negative stored latitude is shown as its magnitude with South, padded to five
        // decimals. The altitude keeps its sign.
        QTest::newRow("south and west, point decimal")
            << QVariantMap{{"Tracking/stationLat", "-33.5"},
                           {"Tracking/stationLon", "70.25"},
                           {"Tracking/stationElev", -20},
                           {"Tracking/satelliteId", 25544}}
            << QStringList{"33.50000", "South", "70.25000", "West", "-20", "25544"};
        // Out-of-range stored values are replaced by zeros with North and East. The altitude limit
        // lies below 10001.
        QTest::newRow("out of range") << QVariantMap{{"Tracking/stationLat", "91"},
                                                     {"Tracking/stationLon", "-181"},
                                                     {"Tracking/stationElev", 10001}}
                                      << QStringList{"0", "North", "0", "East", "0", "58471"};
    }

    void stationFillsFromTheSavedSettings()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QStringList, shown);
        HttpsStandIn server;
        // 58471 is inserted unless a row supplies an id, so withCatalogue never adds 99001 in
        // these rows.
        stored.insert("Tracking/satelliteId", stored.value("Tracking/satelliteId", 58471));
        TrackingStation station(server, stored);
        QCOMPARE(station.value("latitudeField", "text").toString(), shown[0]);
        QCOMPARE(station.value("latitudeCombo", "currentText").toString(), shown[1]);
        QCOMPARE(station.value("longitudeField", "text").toString(), shown[2]);
        QCOMPARE(station.value("longitudeCombo", "currentText").toString(), shown[3]);
        QCOMPARE(station.value("altitudeField", "text").toString(), shown[4]);
        QCOMPARE(station.value("satelliteIdField", "text").toString(), shown[5]);
    }

    void savingStoresTheStationWithItsSigns()
    {
        HttpsStandIn server;
        TrackingStation station(server);
        station.set("latitudeField", "text", "12.34567");
        // Index 1 of the latitude combo stores the latitude as negative, as the -12.34567 read
        // back below shows.
        station.set("latitudeCombo", "currentIndex", 1);
        // The longitude is left empty on purpose: it is saved as "-0", a zero carrying the sign
        // from combo index 1.
        station.set("longitudeField", "text", "");
        station.set("longitudeCombo", "currentIndex", 1);
        station.set("altitudeField", "text", "1234");
        station.set("satelliteIdField", "text", "43017");
        QObject *page = station.find("settingsPage");
        QVariant saved;
        // The page's QML saveSettings returns true once the values have been written, and the test
        // checks this before reading the store.
        QMetaObject::invokeMethod(page, "saveSettings", Q_RETURN_ARG(QVariant, saved));
        QVERIFY(saved.toBool());
        QSettings store;
        QCOMPARE(store.value("Tracking/stationLat").toString(), QStringLiteral("-12.34567"));
        QCOMPARE(store.value("Tracking/stationLon").toString(), QStringLiteral("-0"));
        QCOMPARE(store.value("Tracking/stationElev").toInt(), 1234);
        QCOMPARE(store.value("Tracking/satelliteId").toLongLong(), 43017);
    }
};

// A QApplication is built before the test object so that the windows created in each test have an
// application. qExec then runs the private slots in order.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TrackingSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trackingsettings.moc"
