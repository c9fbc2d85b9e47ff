// The tracking controller and its worker thread: element sets downloaded over real HTTPS from a
// loopback stand-in (test CA), the dated copies and "manual.txt", fallbacks, the tracking loop
// and its file, the 6-hourly refresh, the station and satellite changes, the element set in use
// and the pass list with tracking on and off.

#include "elementlines.h"
#include "httpsstandin.h"
#include "predictercontroller.h"
#include "tlecatalogue.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The catalogue number these tests track. catalogue({OrbitShape{}}) is what lets tracking start,
// so a default OrbitShape carries this number.
constexpr long trackedId = 99001;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields "<missing>" rather than an empty array, so a comparison with an
    // expected body fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Succeeds only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A controller on a scratch "tle" folder, downloading from server with short limits.
struct Tracker
{
    QTemporaryDir dir;
    // The trailing slash lets dated(), manual() and the tests build file paths by plain
    // concatenation. dir is declared first, so its path exists when this member is initialised.
    QString tle = dir.path() + "/";
    // Declared after dir, so the controller is destroyed before the scratch folder is removed.
    std::unique_ptr<PredicterController> controller;

    Tracker(const QUrl &url, long satID = trackedId, int refreshMs = 6 * 3600 * 1000,
            qint64 maxBytes = 32 * 1024 * 1024)
    {
        // The 2000 is the download time-out in ms that stoppingDuringARefreshStaysStopped waits
        // past. maxBytes caps the body size, and refreshMs sets the refresh interval, 6 h unless a
        // test shortens it.
        CatalogueDownload download{url, 2000, maxBytes, refreshMs};
        controller = std::make_unique<PredicterController>(tle, satID, download);
    }
    // The dated copy's path, derived from the current UTC time.
    QString dated() const { return tle + datedCatalogueName(QDateTime::currentDateTimeUtc()); }
    QString manual() const { return tle + "manual.txt"; }
    // Starts tracking and waits until the download has ended either way.
    void update()
    {
        // The spy is created before updateTLE so that both the start and the end of loading are
        // counted.
        QSignalSpy loading(controller.get(), &PredicterController::loadingChanged);
        controller->updateTLE();
        // Two loadingChanged emissions (on, then off) plus isLoading() false mean the download has
        // finished, whether it succeeded or failed. The limit is 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(loading.count() >= 2 && !controller->isLoading(), 10000);
    }
};

} // namespace

class PredicterControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { HttpsStandIn::trustTestCa(); }

    void downloadKeepsDatedCopyAndManualAndTracks()
    {
        HttpsStandIn server;
        // The catalogue holds another satellite too, so the controller must pick out trackedId's
        // set.
        const QByteArray body = catalogue({OrbitShape{25544}, OrbitShape{}});
        server.answer(HttpsStandIn::Answer::Body, body);
        Tracker tracker(server.url());
        QSignalSpy data(tracker.controller.get(), &PredicterController::trackingDataSignal);
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        // Both the dated copy and manual.txt hold the download byte for byte.
        QCOMPARE(readFile(tracker.dated()), body);
        QCOMPARE(readFile(tracker.manual()), body);
        QVERIFY(data.wait(3000));
        const QList<QVariant> tick = data.first();
        // The tick's arguments, as checked here, are azimuth, elevation, downlink Hz, uplink Hz
        // and Doppler at 100 MHz, in that order.
        QVERIFY(tick[0].toDouble() >= 0 && tick[0].toDouble() <= 360);
        QVERIFY(std::fabs(tick[1].toDouble()) <= 90);
        // Downlink and uplink lie the same shift either side of TARN-1's base frequency.
        QCOMPARE(tick[2].toDouble() + tick[3].toDouble(), 2 * 437345000.0);
        QVERIFY(std::fabs(tick[2].toDouble() - 437345000.0 - tick[4].toDouble() * 4.37345) < 1e-6);

        // The tracking-data file, rewritten every tick; no prefix has arrived yet.
        QTRY_VERIFY(QFile::exists(tracker.tle + "startup_trackingdata.txt"));
        const QString text = QString::fromUtf8(readFile(tracker.tle + "startup_trackingdata.txt"));
        const QStringList lines = text.split('\n');
        // Seven lines with no trailing newline. A final '\n' would make split return an eighth,
        // empty element, and the check below also rejects it.
        QCOMPARE(lines.size(), 7);
        const QStringList heads{
            "AZ: ", "EL: ", "DL: ", "UL: ", "Doppler@100MHz: ", "AOS: ", "LOS: "};
        for (int i = 0; i < heads.size(); i++)
            QVERIFY2(lines[i].startsWith(heads[i]), qPrintable(text));
        QVERIFY(!text.endsWith('\n'));
        // The downlink is written as whole hertz, digits only.
        QVERIFY(QRegularExpression("^DL: \\d+$").match(lines[2]).hasMatch());
        QVERIFY(QRegularExpression("^AOS: (\\d\\d+:\\d\\d:\\d\\d|We have signal)$")
                    .match(lines[5])
                    .hasMatch());

        // After the prefix changes, the spy is cleared and the next tick awaited, so the file
        // under the new name has had time to be written.
        tracker.controller->changePrefix("tarn1");
        data.clear();
        QVERIFY(data.wait(3000));
        QTRY_VERIFY(QFile::exists(tracker.tle + "tarn1_trackingdata.txt"));

        // The pass list follows the start of tracking.
        QTRY_VERIFY(!tracker.controller->passes().isEmpty());
        const QVariantMap pass = tracker.controller->passes().first().toMap();
        QVERIFY(QDateTime::fromString(pass["aos"].toString(), Qt::ISODateWithMs) <
                QDateTime::fromString(pass["los"].toString(), Qt::ISODateWithMs));
        // Each listed pass carries a 60-point track.
        QCOMPARE(pass["track"].toList().size(), 60);

        tracker.controller->stopTracking();
        QTRY_VERIFY(!tracker.controller->isTracking());
    }

    void failedDownloadsFallBackToManual_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("untrusted");
        QTest::addColumn<qint64>("maxBytes");
        const QByteArray good = catalogue({OrbitShape{}});
        const qint64 big = 32 * 1024 * 1024;
        // An HTML line before an otherwise valid catalogue must make the whole download count as
        // failed.
        QTest::newRow("html page") << int(HttpsStandIn::Answer::Body)
                                   << QByteArray("<!DOCTYPE html>\r\n") + good << false << big;
        QTest::newRow("catalogue without the satellite")
            << int(HttpsStandIn::Answer::Body) << catalogue({OrbitShape{25544}}) << false << big;
        QTest::newRow("not found")
            << int(HttpsStandIn::Answer::NotFound) << QByteArray() << false << big;
        QTest::newRow("slow server") << int(HttpsStandIn::Answer::Silent) << good << false << big;
        QTest::newRow("dropped connection")
            << int(HttpsStandIn::Answer::Drop) << good << false << big;
        // A cap one byte under the body's size makes an otherwise good download fail.
        QTest::newRow("larger than the cap")
            << int(HttpsStandIn::Answer::Body) << good << false << qint64(good.size() - 1);
        QTest::newRow("certificate of an unknown authority")
            << int(HttpsStandIn::Answer::Body) << good << true << big;
    }

    void failedDownloadsFallBackToManual()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, body);
        QFETCH(bool, untrusted);
        QFETCH(qint64, maxBytes);
        HttpsStandIn server(untrusted ? "untrusted" : "server");
        server.answer(HttpsStandIn::Answer(answer), body);
        {
            // Without manual.txt nothing loads.
            Tracker tracker(server.url(), trackedId, 6 * 3600 * 1000, maxBytes);
            QSignalSpy error(tracker.controller.get(), &PredicterController::tleErrorSignal);
            tracker.update();
            // Exactly one error, with no tracking, no loading left over and no dated copy written.
            QTRY_COMPARE(error.count(), 1);
            QVERIFY(!tracker.controller->isTracking());
            QVERIFY(!tracker.controller->isLoading());
            QVERIFY(!QFile::exists(tracker.dated()));
        }
        // The first tracker's scope has ended, so its controller and folder are gone before this
        // one, with manual.txt in place, starts.
        Tracker tracker(server.url(), trackedId, 6 * 3600 * 1000, maxBytes);
        const QByteArray manual = catalogue({OrbitShape{}});
        QVERIFY(writeFile(tracker.manual(), manual));
        QSignalSpy error(tracker.controller.get(), &PredicterController::tleErrorSignal);
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        QCOMPARE(error.count(), 0);
        QCOMPARE(readFile(tracker.manual()), manual);
        // The failed download neither overwrites manual.txt nor leaves a dated copy, yet tracking
        // starts from manual.txt without an error.
        QVERIFY(!QFile::exists(tracker.dated()));
    }

    void catalogueNumberIsComparedAsANumber()
    {
        HttpsStandIn server;
        // 2554 is a prefix of 25544's line, but a different satellite.
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{25544}}));
        // Only 25544 is served, so looking for 2554 must fail rather than match the line by its
        // leading digits.
        Tracker prefix(server.url(), 2554);
        QSignalSpy error(prefix.controller.get(), &PredicterController::tleErrorSignal);
        prefix.update();
        QTRY_COMPARE(error.count(), 1);

        // The third OrbitShape field is the inclination, visible below as 98.0000. The catalogue
        // number appears zero-padded to five digits as 02554.
        server.answer(
            HttpsStandIn::Answer::Body,
            catalogue({OrbitShape{25544}, OrbitShape{2554, QDateTime::currentDateTimeUtc(), 98}}));
        Tracker padded(server.url(), 2554);
        padded.update();
        QTRY_VERIFY(padded.controller->isTracking());
        QVERIFY(readFile(padded.manual()).contains("2 02554  98.0000"));
    }

    void refreshWhileTrackingKeepsTracking()
    {
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        // A 400 ms refresh interval makes refreshes happen during the test.
        Tracker tracker(server.url(), trackedId, 400);
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        QSignalSpy tracking(tracker.controller.get(), &PredicterController::trackingChanged);
        QSignalSpy loading(tracker.controller.get(), &PredicterController::loadingChanged);
        QSignalSpy error(tracker.controller.get(), &PredicterController::tleErrorSignal);

        // A new set arrives: loaded in place.
        OrbitShape moved;
        moved.inclinationDeg = 97.5;
        const QByteArray newer = catalogue({moved});
        server.answer(HttpsStandIn::Answer::Body, newer);
        // A refreshed set replaces manual.txt without stopping tracking.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(tracker.manual()), newer, 5000);
        // A failing refresh falls back to manual.txt and still keeps tracking.
        server.answer(HttpsStandIn::Answer::Body, "<!DOCTYPE html>\n");
        const int requests = server.requests();
        // Two further requests guarantee at least one whole refresh has met the HTML answer.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests() > requests + 1, 5000);
        QTRY_VERIFY(!tracker.controller->isLoading());
        QVERIFY(loading.count() >= 2);
        // Failed refreshes toggle loading, but neither toggle tracking nor raise tleErrorSignal,
        // because manual.txt still holds the previous good set.
        QCOMPARE(tracking.count(), 0);
        QCOMPARE(error.count(), 0);
        QVERIFY(tracker.controller->isTracking());

        // The user's own update stops tracking first.
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        QVERIFY(tracking.count() >= 2);
    }

    void stoppingDuringARefreshStaysStopped()
    {
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        // A 300 ms refresh interval, then a silent server, leaves a refresh hanging in loading.
        Tracker tracker(server.url(), trackedId, 300);
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        server.answer(HttpsStandIn::Answer::Silent);
        QTRY_VERIFY(tracker.controller->isLoading()); // a refresh is under way
        tracker.controller->stopTracking();
        QTRY_VERIFY(!tracker.controller->isTracking());
        QSignalSpy tracking(tracker.controller.get(), &PredicterController::trackingChanged);
        // After the hanging refresh times out, its fallback must not restart the tracking that was
        // stopped during it.
        QVERIFY(!tracking.wait(3000)); // past the download's 2 s time-out: no restart
        QVERIFY(!tracker.controller->isLoading());
    }

    void plainHttpAddressIsRefused()
    {
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        QUrl plain = server.url();
        plain.setScheme("http");
        Tracker tracker(plain);
        QSignalSpy error(tracker.controller.get(), &PredicterController::tleErrorSignal);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not an HTTPS address"));
        tracker.update();
        QTRY_COMPARE(error.count(), 1);
        QCOMPARE(server.requests(), 0);
    }

    void satelliteStatusStopsTracking_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("decayed");
        QTest::addColumn<int>("neverVisible");
        QTest::addColumn<int>("refused");
        // Each row expects exactly one of the three signals, and the counts are compared exactly.
        QTest::newRow("decayed") << 0 << 1 << 0 << 0;
        QTest::newRow("never visible") << 1 << 0 << 1 << 0;
        // The model would give no finite position: the set is refused before tracking starts.
        QTest::newRow("no orbit") << 2 << 0 << 0 << 1;
    }

    void satelliteStatusStopsTracking()
    {
        QFETCH(int, kind);
        QFETCH(int, decayed);
        QFETCH(int, neverVisible);
        QFETCH(int, refused);
        OrbitShape shape;
        if (kind == 0) {
            shape.epoch = QDateTime::currentDateTimeUtc().addDays(-30);
            shape.meanMotionDot = 0.5; // a lifetime of hours
        } else if (kind == 1) {
            shape.inclinationDeg = 5; // never above 47.5° North
        } else {
            shape.eccentricity = 0.56; // one revolution in 100000 days
            shape.meanMotion = 0.00001;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is no orbit"));
        }
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({shape}));
        Tracker tracker(server.url());
        QSignalSpy decayedSpy(tracker.controller.get(), &PredicterController::decayedSignal);
        QSignalSpy neverVisibleSpy(tracker.controller.get(),
                                   &PredicterController::neverVisibleSignal);
        QSignalSpy errorSpy(tracker.controller.get(), &PredicterController::tleErrorSignal);
        QSignalSpy data(tracker.controller.get(), &PredicterController::trackingDataSignal);
        tracker.update();
        // The first signal of any of the three kinds shows that the controller has judged the set.
        QTRY_VERIFY_WITH_TIMEOUT(decayedSpy.count() + neverVisibleSpy.count() + errorSpy.count() > 0,
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!tracker.controller->isTracking(), 3000);
        QVERIFY(!data.wait(1500)); // a tick would come within a second if the loop still ran
        QCOMPARE(decayedSpy.count(), decayed);
        QCOMPARE(neverVisibleSpy.count(), neverVisible);
        QCOMPARE(errorSpy.count(), refused);
    }

    void stationChangeWhileTrackingChecksVisibilityAgain()
    {
        HttpsStandIn server;
        OrbitShape low;
        low.inclinationDeg = 30; // rises at 47.5° North, never at 80° South
        server.answer(HttpsStandIn::Answer::Body, catalogue({low}));
        Tracker tracker(server.url());
        tracker.update();
        QSignalSpy data(tracker.controller.get(), &PredicterController::trackingDataSignal);
        QVERIFY(data.wait(3000));
        QSignalSpy tracking(tracker.controller.get(), &PredicterController::trackingChanged);
        QSignalSpy neverVisible(tracker.controller.get(), &PredicterController::neverVisibleSignal);
        // The arguments follow setObserver's order: latitude, longitude, height.
        tracker.controller->changeStation(-80, 0, 0);
        QVERIFY(neverVisible.wait(3000));
        QTRY_VERIFY(!tracker.controller->isTracking());
        QVERIFY(tracking.count() >= 1);
    }

    void satelliteIdTakesEffectAtTheNextUpdate()
    {
        HttpsStandIn server;
        server.answer(
            HttpsStandIn::Answer::Body,
            catalogue({OrbitShape{}, OrbitShape{99002, QDateTime::currentDateTimeUtc(), 5}}));
        Tracker tracker(server.url());
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        QSignalSpy neverVisible(tracker.controller.get(), &PredicterController::neverVisibleSignal);
        QSignalSpy data(tracker.controller.get(), &PredicterController::trackingDataSignal);
        // Changing the ID alone leaves the loaded set in use. Ticks go on, and neverVisible is not
        // raised.
        tracker.controller->changeSatID(99002);
        QVERIFY(data.wait(3000));
        QCOMPARE(neverVisible.count(), 0);
        // Only this update loads 99002's set, and 99002 is never visible from the station.
        tracker.update(); // now 99002, a 5° orbit, never visible from here
        QVERIFY(neverVisible.wait(3000));
    }

    void nextPassComesWithItsAzimuths()
    {
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        Tracker tracker(server.url());
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        QSignalSpy pass(tracker.controller.get(), &PredicterController::nextPassSignal);
        tracker.controller->requestNextPass();
        QVERIFY(pass.wait(3000));
        const QList<uint> azimuths = pass.first()[0].value<QList<uint>>();
        QVERIFY(!azimuths.isEmpty());
        for (uint azimuth : azimuths)
            QVERIFY(azimuth <= 360);
        // The second argument is the AOS in Unix seconds. It may lie up to 20 min in the past when
        // a pass is already under way, and must lie within two days ahead.
        const qint64 aos = pass.first()[1].toLongLong();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(aos > now - 1200 && aos < now + 2 * 86400);
    }

    void elementSetTellsItsEpochAgeAndSource_data()
    {
        QTest::addColumn<bool>("serverAnswers");
        QTest::addColumn<QByteArray>("datedCopies"); // "name=content name=content"
        QTest::addColumn<bool>("manualIsTheOldCopy");
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("stale");
        QTest::newRow("download") << true << QByteArray() << false << 3 << "download" << false;
        QTest::newRow("download of an old set")
            << true << QByteArray() << false << 15 << "download" << true;
        // The server is down: "manual.txt" is what the last download left, or one made by hand.
        QTest::newRow("cache of an earlier download")
            << false << QByteArray("201912134.txt=old 201912141.txt=other") << true << 20
            << "cache of 2019-12-13" << true;
        // The manual file matches no dated copy, so its source reads "manual file". One day old is
        // not stale, while 15 and 20 days are, so the stale limit lies above 3 days and at most
        // 15.
        QTest::newRow("file made by hand")
            << false << QByteArray("201912134.txt=other") << false << 1 << "manual file" << false;
    }

    void elementSetTellsItsEpochAgeAndSource()
    {
        QFETCH(bool, serverAnswers);
        QFETCH(QByteArray, datedCopies);
        QFETCH(bool, manualIsTheOldCopy);
        QFETCH(int, ageDays);
        QFETCH(QString, source);
        QFETCH(bool, stale);
        OrbitShape shape;
        // The epoch is set ageDays before now. The age read back is measured a few seconds later,
        // well inside the 0.01-day tolerance.
        shape.epoch = QDateTime::currentDateTimeUtc().addDays(-ageDays);
        const QByteArray body = catalogue({shape});
        HttpsStandIn server;
        if (serverAnswers)
            server.answer(HttpsStandIn::Answer::Body, body);
        else
            server.answer(HttpsStandIn::Answer::NotFound);
        Tracker tracker(server.url());
        // Each space-separated "name=content" item writes one dated copy. "old" writes the served
        // set itself, and anything else writes a fresh default catalogue.
        for (const QByteArray &copy : datedCopies.split(' ')) {
            const QList<QByteArray> nameAndContent = copy.split('=');
            if (nameAndContent.size() == 2)
                QVERIFY(writeFile(tracker.tle + nameAndContent[0],
                                  nameAndContent[1] == "old" ? body : catalogue({OrbitShape{}})));
        }
        if (!serverAnswers)
            QVERIFY(writeFile(tracker.manual(), manualIsTheOldCopy ? body : body + "\r\n"));
        QCOMPARE(tracker.controller->elementSet(), QVariantMap());
        QSignalSpy changed(tracker.controller.get(), &PredicterController::elementSetChanged);
        tracker.update();
        QTRY_VERIFY(tracker.controller->isTracking());
        QTRY_VERIFY(!tracker.controller->elementSet().isEmpty());
        const QVariantMap set = tracker.controller->elementSet();
        QCOMPARE(set.value("source").toString(), source);
        QCOMPARE(set.value("stale").toBool(), stale);
        // 0.01 day is about 14 minutes, so the age must match the epoch set above closely.
        QVERIFY2(std::fabs(set.value("ageDays").toDouble() - ageDays) < 0.01,
                 qPrintable(set.value("ageDays").toString()));
        // The epoch is compared to the second, because the ISO text and the element set may carry
        // different sub-second digits.
        QCOMPARE(QDateTime::fromString(set.value("epoch").toString(), Qt::ISODateWithMs)
                         .toMSecsSinceEpoch() /
                     1000,
                 shape.epoch.toMSecsSinceEpoch() / 1000);
    }

    // The passes are listed as soon as an element set is loaded, stay listed when tracking
    // stops, follow the station, and leave out those below the minimum elevation.
    void passListFollowsTheElementSetNotTracking()
    {
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        Tracker tracker(server.url());
        QCOMPARE(tracker.controller->passes(), QVariantList());
        tracker.update();
        // Five passes are listed once the set loads.
        QTRY_COMPARE(tracker.controller->passes().size(), 5);
        tracker.controller->stopTracking();
        QTRY_VERIFY(!tracker.controller->isTracking());
        QSignalSpy passes(tracker.controller.get(), &PredicterController::passesChanged);
        // The list is recomputed while stopped and keeps only passes peaking at 40° or more.
        tracker.controller->setMinimumElevation(40);
        QVERIFY(passes.wait(5000));
        const QVariantList high = tracker.controller->passes();
        QVERIFY(!high.isEmpty());
        for (const QVariant &pass : high) {
            const QVariantMap map = pass.toMap();
            QVERIFY(map.value("maxElevation").toDouble() >= 40);
            QVERIFY(map.value("aosAzimuth").toDouble() >= 0 &&
                    map.value("aosAzimuth").toDouble() <= 360);
            QVERIFY(map.value("losAzimuth").toDouble() >= 0 &&
                    map.value("losAzimuth").toDouble() <= 360);
        }
        // A station the orbit never reaches lists none.
        tracker.controller->changeStation(-89, 0, 0);
        // A station at 89° South gets an empty list and tracking stays off.
        QVERIFY(passes.wait(5000));
        QCOMPARE(tracker.controller->passes(), QVariantList());
        QVERIFY(!tracker.controller->isTracking());
    }

    void aFailedUpdateLeavesNoElementSetInUse()
    {
        HttpsStandIn server;
        server.answer(HttpsStandIn::Answer::Body, catalogue({OrbitShape{}}));
        Tracker tracker(server.url());
        tracker.update();
        QTRY_VERIFY(!tracker.controller->elementSet().isEmpty());
        QTRY_COMPARE(tracker.controller->passes().size(), 5);
        // With manual.txt removed and the server answering 404, the update has nothing to fall
        // back to.
        QVERIFY(QFile::remove(tracker.manual()));
        server.answer(HttpsStandIn::Answer::NotFound);
        QSignalSpy failed(tracker.controller.get(), &PredicterController::tleErrorSignal);
        tracker.update();
        // update() already waits for loading to end, so the error may have arrived before this
        // line. Hence the count is checked before waiting.
        QVERIFY(failed.count() == 1 || failed.wait(5000));
        // The failure clears both the element set in use and the pass list, rather than keeping
        // the earlier set.
        QTRY_VERIFY(tracker.controller->elementSet().isEmpty());
        QCOMPARE(tracker.controller->passes(), QVariantList());
    }
};

QTEST_GUILESS_MAIN(PredicterControllerTest)
#include "tst_predictercontroller.moc"
