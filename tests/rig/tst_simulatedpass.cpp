// A whole pass on a simulated tracking clock: the tracking controller follows a satellite from a
// fixed element set, starting nearly three minutes before AOS and running 50 times faster than
// the wall clock, while the FT-817 and the G-5500 controllers drive their simulators on pty
// pairs. The commands the simulators logged are checked against what the pass calls for: the radio
// switched on near the horizon and off after LOS, the downlink tuned down through its Doppler
// shift, the rotator following early (no park before AOS), flipped over the zenith for a pass
// across its stop, and parked. A port that goes away mid-pass stops its controller with one
// report, and a restart works.

#include "elementlines.h"
#include "ft817radio.h"
#include "ft817simulator.h"
#include "g5500rotator.h"
#include "g5500simulator.h"
#include "predictercontroller.h"
#include "simulatorports.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr double speed = 50;
// The simulated clock starts this long before AOS: within the rotator's early following, and
// leaving the controllers seconds of wall time to start (more under the sanitizers) before the
// rising satellite passes -3°, about a minute before AOS.
constexpr qint64 leadMs = 170000;
constexpr uint parkAz = 0;
constexpr uint parkEl = 90;

const QDateTime epoch(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);

// A tracking controller on the element set of a fixed orbit, read from its folder's manual file.
struct Tracking
{
    QTemporaryDir tle;
    std::unique_ptr<PredicterController> controller;

    explicit Tracking(qint64 startMs)
    {
        OrbitShape shape;
        shape.epoch = epoch;
        QFile manual(tle.filePath(QStringLiteral("manual.txt")));
        if (manual.open(QIODevice::WriteOnly))
            manual.write(catalogue({shape}));
        manual.close();
        controller = std::make_unique<PredicterController>(
            tle.path() + QLatin1Char('/'), shape.catalogueNumber, CatalogueDownload{},
            StationClock::simulated(startMs, speed));
    }
    bool start()
    {
        controller->updateTLE();
        return QTest::qWaitFor([this] { return controller->isTracking(); }, 10000);
    }
};

// The first pass after the epoch: its AOS (Unix ms) and the azimuth at its highest point.
struct FirstPass
{
    qint64 aosMs = 0;
    int topAzimuth = -1;
    qint64 losMs = 0;
};

FirstPass firstPass()
{
    Tracking tracking(epoch.toMSecsSinceEpoch());
    FirstPass pass;
    if (!tracking.start() ||
        !QTest::qWaitFor([&] { return !tracking.controller->passes().isEmpty(); }, 10000))
        return pass;
    const QVariantMap first = tracking.controller->passes().first().toMap();
    pass.aosMs =
        QDateTime::fromString(first.value("aos").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
    pass.losMs =
        QDateTime::fromString(first.value("los").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
    const QVariantList track = first.value("track").toList();
    pass.topAzimuth =
        static_cast<int>(track.value(track.size() / 2).toMap().value("azimuth").toDouble());
    return pass;
}

// The VFO frequencies the FT-817 was set to, in order.
QList<long> vfoFrequencies(const QStringList &log)
{
    QList<long> frequencies;
    const QRegularExpression pattern(QStringLiteral("^frequency (\\d+) Hz$"));
    for (const QString &line : log) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            frequencies << match.captured(1).toLong();
    }
    return frequencies;
}

// The rotator positions sent, in order, as {azimuth, elevation}.
QList<QPair<int, int>> positions(const QStringList &log)
{
    QList<QPair<int, int>> sent;
    const QRegularExpression pattern(QStringLiteral("^position (\\d+) (\\d+)$"));
    for (const QString &line : log) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            sent << qMakePair(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return sent;
}

} // namespace

class SimulatedPassTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QList<uint>>("QList<uint>");
        m_pass = firstPass();
        QVERIFY(m_pass.aosMs > epoch.toMSecsSinceEpoch());
        QVERIFY(m_pass.topAzimuth >= 0);
    }

    void radioAndRotatorFollowTheWholePass()
    {
        SimulatorPorts ports;
        Ft817Simulator radioSimulator(ports.path(QStringLiteral("ft817")));
        G5500Simulator rotatorSimulator(ports.path(QStringLiteral("g5500")));
        Tracking tracking(m_pass.aosMs - leadMs);
        FT817Radio radio(tracking.controller.get());
        G5500Rotator rotator(tracking.controller.get());
        // Started while tracking runs, as the user interface allows.
        QVERIFY(tracking.start());
        radio.start(radioSimulator.portPath(), 9600, 0, true);
        // The stop where the pass culminates: the whole pass is flipped.
        rotator.start(rotatorSimulator.portPath(), 9600, parkAz, parkEl, m_pass.topAzimuth, true,
                      true);
        // Switched off once the satellite is 5° below the horizon, minutes after LOS.
        QVERIFY(QTest::qWaitFor(
            [&] { return radioSimulator.log().count(QStringLiteral("power off")) == 2; }, 120000));
        QTRY_COMPARE(positions(rotatorSimulator.log()).last(), qMakePair(int(parkAz), int(parkEl)));

        // Switched on for the set-up and off, on near the horizon, off after LOS.
        const QStringList radioLog = radioSimulator.log();
        const QStringList switching =
            radioLog.filter(QRegularExpression(QStringLiteral("^power (on|off)$")));
        QCOMPARE(switching, (QStringList{"power on", "power off", "power on", "power off"}));
        QCOMPARE(radioLog.at(radioLog.indexOf(QStringLiteral("power on"), 2) - 1).left(7),
                 QStringLiteral("wake-up"));
        QVERIFY(!radioSimulator.isPoweredOn());
        // The downlink falls through the pass: the VFO steps down by the clarifier's range and a
        // tick's Doppler change (to the radio's 10 Hz) at a time.
        const QList<long> vfo = vfoFrequencies(radioLog);
        QVERIFY2(vfo.size() > 3, qPrintable(radioLog.join('\n')));
        QCOMPARE(vfo.first(), 437343500L);       // the set-up: TARN-1 less the USB offset
        QVERIFY(vfo[1] > 437345000L + 5000);     // approaching: above the downlink
        QVERIFY(vfo.last() < 437345000L - 5000); // receding: below it
        for (int i = 2; i < vfo.size(); ++i)
            QVERIFY2(vfo[i - 1] - vfo[i] >= 10000 && vfo[i - 1] - vfo[i] < 10200,
                     qPrintable(QString::number(vfo[i - 1] - vfo[i])));

        // Parked at start, followed flipped over the zenith, parked after the pass.
        const QList<QPair<int, int>> sent = positions(rotatorSimulator.log());
        QVERIFY(sent.size() > 10);
        QCOMPARE(sent.first(), qMakePair(int(parkAz), int(parkEl)));
        QCOMPARE(sent.last(), qMakePair(int(parkAz), int(parkEl)));
        // Started early, the rising satellite passes -3° before AOS: that ends no pass, so there
        // is no park between the start's and the one after LOS.
        QCOMPARE(sent.count(qMakePair(int(parkAz), int(parkEl))), 2);
        // Following early: the antenna waits at the horizon until AOS (flipped: elevation 180);
        // flipped, the elevation axis stays past the zenith all through the pass.
        QVERIFY(
            std::any_of(sent.begin(), sent.end(), [](const auto &p) { return p.second == 180; }));
        for (int i = 1; i < sent.size() - 1; ++i)
            QVERIFY2(sent[i].second >= 90, qPrintable(QString::number(sent[i].second)));
        QVERIFY(
            std::any_of(sent.begin(), sent.end(), [](const auto &p) { return p.second < 150; }));
    }

    void unpluggingMidPassStopsAndARestartWorks()
    {
        SimulatorPorts ports;
        auto radioSimulator = std::make_unique<Ft817Simulator>(ports.path(QStringLiteral("ft817")));
        Tracking tracking(m_pass.aosMs - leadMs);
        FT817Radio radio(tracking.controller.get());
        QSignalSpy failed(&radio, &Radio::serialPortErrorSignal);
        radio.start(radioSimulator->portPath(), 9600, 0, false);
        QVERIFY(tracking.start());
        QVERIFY(QTest::qWaitFor([&] { return vfoFrequencies(radioSimulator->log()).size() > 2; },
                                20000));

        radioSimulator->vanish();
        QVERIFY(failed.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!radio.isRunning(), 5000);

        Ft817Simulator replugged(ports.path(QStringLiteral("ft817b")));
        radio.start(replugged.portPath(), 9600, 0, false);
        QTRY_VERIFY_WITH_TIMEOUT(vfoFrequencies(replugged.log()).size() > 1, 20000);
        QCOMPARE(failed.count(), 1);
        QVERIFY(radio.isRunning());
    }

private:
    FirstPass m_pass;
};

QTEST_GUILESS_MAIN(SimulatedPassTest)
#include "tst_simulatedpass.moc"
