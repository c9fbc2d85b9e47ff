// OrbitPredictor, the tracking loop's view of the orbit core: countdown texts, Doppler, the
// tracking record and the next pass's azimuth track, at times set by its clock.

#include "orbitpredictor.h"

#include <QDateTime>
#include <QtTest>

namespace {

// CBERS 2 of the verification set, over the default station (47.48675° N, 19.04804° E, 275 m).
const QString cbersFirst =
    QStringLiteral("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836");
const QString cbersSecond =
    QStringLiteral("2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550");
// Its second pass after the epoch (independent_passes.py): 2006-06-26 20:38:11.7 to 20:52:56.4.
const QDateTime passAos(QDate(2006, 6, 26), QTime(20, 38, 11, 656), Qt::UTC);
const QDateTime passLos(QDate(2006, 6, 26), QTime(20, 52, 56, 431), Qt::UTC);

struct Cbers
{
    qint64 clockMs = 0;
    // The predictor reads its time through this lambda on every call, so each test fixes "now" by
    // setting clockMs. This works because clockMs is declared before predictor and is set in the
    // constructor's initialiser list, before the body calls into the predictor.
    OrbitPredictor predictor{[this] { return clockMs; }};

    // The clock never advances after construction, so countdowns and look angles are the same on
    // every run.
    explicit Cbers(const QDateTime &at) : clockMs(at.toMSecsSinceEpoch())
    {
        // The station comment gives 19.04804° E, but the longitude goes in as -19.04804, with the
        // opposite sign.
        predictor.setObserver(47.48675, -19.04804, 275);
        predictor.loadElements(cbersFirst, cbersSecond);
    }
};

} // namespace

class OrbitPredictorTest : public QObject
{
    Q_OBJECT

private slots:
    void countdownTexts_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // 7325 s is 2 h (7200) plus 2 min (120) plus 5 s, giving 02:02:05.
        QTest::newRow("two hours") << qint64(7325) << "02:02:05";
        // 400000 s is 111 h (399600 s) plus 400 s (6 min 40 s). The hours field widens to three
        // digits rather than wrapping or capping.
        QTest::newRow("more than 99 hours") << qint64(400000) << "111:06:40";
        // Zero still counts as a countdown. Only a negative value gives the caller's past text.
        QTest::newRow("now") << qint64(0) << "00:00:00";
        QTest::newRow("past") << qint64(-1) << "past";
    }

    void countdownTexts()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(OrbitPredictor::countdownText(seconds, "past"), text);
    }

    // Five minutes into the pass, about 584.8 s remain to LOS. The 2 s tolerance absorbs the
    // truncation of milliseconds in secsTo and in the hh:mm:ss text.
    void overheadTheAosIsPastAndTheLosCountsDown()
    {
        Cbers cbers(passAos.addSecs(300));
        QCOMPARE(cbers.predictor.aosText(), QStringLiteral("We have signal"));
        const qint64 left = passAos.addSecs(300).secsTo(passLos);
        const QTime shown = QTime::fromString(cbers.predictor.losText(), "hh:mm:ss");
        QVERIFY(shown.isValid());
        // Converting the shown time of day back to seconds only works for countdowns under 24 h,
        // which holds for this short remainder.
        QVERIFY(std::abs(shown.msecsSinceStartOfDay() / 1000 - left) <= 2);
    }

    void belowTheHorizonTheLosIsPastAndTheAosCountsDown()
    {
        Cbers cbers(passAos.addSecs(-3600));
        QCOMPARE(cbers.predictor.losText(), QStringLiteral("We don't have signal"));
        const QTime shown = QTime::fromString(cbers.predictor.aosText(), "hh:mm:ss");
        QVERIFY(shown.isValid());
        QVERIFY(std::abs(shown.msecsSinceStartOfDay() / 1000 - 3600) <= 2);
        // nextAosUnixTime is in whole seconds. toSecsSinceEpoch drops the 656 ms, hence the 1 s
        // tolerance.
        QVERIFY(std::abs(cbers.predictor.nextAosUnixTime() - passAos.toSecsSinceEpoch()) <= 1);
    }

    void dopplerFollowsTheRangeRate_data()
    {
        QTest::addColumn<int>("secondsAfterAos");
        QTest::addColumn<bool>("approaching");
        // One minute after AOS the satellite is still closing in, so the range rate is negative.
        QTest::newRow("rising") << 60 << true;
        // The pass lasts about 884.8 s, so 820 s after AOS is roughly a minute before LOS and the
        // satellite is receding.
        QTest::newRow("setting") << 820 << false;
    }

    void dopplerFollowsTheRangeRate()
    {
        QFETCH(int, secondsAfterAos);
        QFETCH(bool, approaching);
        Cbers cbers(passAos.addSecs(secondsAfterAos));
        // computeAt fills lastLook for this instant, so the test can read the range rate that the
        // Doppler figures below are checked against.
        cbers.predictor.computeAt(cbers.predictor.now());
        const double rangeRate = cbers.predictor.lastLook().rangeRateKmPerSecond;
        QCOMPARE(rangeRate < 0, approaching);
        // 437345000 Hz is 4.37345 × 100 MHz, which is why doppler100 is scaled by 4.37345 in the
        // checks below.
        const uint base = 437345000;
        const TrackingData data = cbers.predictor.trackingData(base);
        // +7 km/s would give -2335 Hz at 100 MHz: -(v / c) × 1e8.
        QVERIFY(qFuzzyCompare(data.doppler100, -rangeRate * 1000 / 299792458.0 * 1e8));
        // The downlink gets the scaled shift added, and the uplink gets it subtracted. Both lie
        // the same distance from the base, on opposite sides.
        QVERIFY(qFuzzyCompare(data.downlinkHz, base + data.doppler100 * 4.37345));
        QVERIFY(qFuzzyCompare(data.uplinkHz, base - data.doppler100 * 4.37345));
        // When approaching, the range rate is negative, so doppler100 is positive and the downlink
        // rises above the base.
        QCOMPARE(data.downlinkHz > base, approaching);
        QVERIFY(data.elevation > 0);
        QCOMPARE(data.nextAos, QStringLiteral("We have signal"));
    }

    void nextPassTrackStartsAtTheAos()
    {
        Cbers cbers(passAos.addSecs(-600));
        const QList<uint> azimuths = cbers.predictor.passAzimuths();
        QVERIFY(azimuths.size() > 10);
        // The first sample is the AOS azimuth, shown in whole degrees (177.6° appears as 178).
        QCOMPARE(azimuths.first(), 178u); // 177.6° at AOS, then anticlockwise to the north
        QVERIFY(azimuths.last() >= 340 && azimuths.last() <= 345);
    }

    void searchFailureIsReportedOncePerElementSet()
    {
        Cbers cbers(passAos);
        // A second loadElements replaces the CBERS set. With this set the pass search stops, as
        // the expected warning below names.
        cbers.predictor.loadElements(
            "1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
            "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521");
        // ignoreMessage must be armed before the call that logs. If the warning never appears, the
        // test fails.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Orbit search for catalogue number 33334 stopped"));
        // After a failed search, aosText and losText return these fixed texts, and no pass track
        // is given.
        QCOMPARE(cbers.predictor.aosText(), QStringLiteral("We have signal"));
        QCOMPARE(cbers.predictor.losText(), QStringLiteral("We don't have signal"));
        QVERIFY(cbers.predictor.passAzimuths().isEmpty());
        QVERIFY(cbers.predictor.searchFailed());
    }
};

QTEST_GUILESS_MAIN(OrbitPredictorTest)
#include "tst_orbitpredictor.moc"
