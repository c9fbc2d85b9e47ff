// The G-5500 controller against the GS-232 controller's simulator on a pty pair: parking, the
// over-the-zenith flip decided from the next pass's azimuths, following early when AOS is near,
// the AOS timer on a simulated clock, the end of a pass, stopping and unplugging.

#include "g5500rotator.h"
#include "g5500simulator.h"
#include "messagecapture.h"
#include "predictercontroller.h"
#include "radiorig.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

namespace {

using Rig = RadioRig<G5500Rotator, G5500Simulator>;

// Park position used throughout; the controller writes it as W010 090, and the simulator logs it
// as position 10 90.
constexpr uint parkAz = 10;
constexpr uint parkEl = 90;

// Starts at 9600 baud with the park position above. stopAz, canElev180 and park vary per test, and
// the tests that do not exercise the flip pass -1 as stopAz.
void startRotator(Rig &rig, int stopAz, bool canElev180, bool park)
{
    rig.controller.start(rig.port(), 9600, parkAz, parkEl, stopAz, canElev180, park);
}

// One tracking update with only azimuth and elevation set; the rest are zero or empty.
void tick(Rotator &rotator, double azimuth, double elevation)
{
    rotator.trackingDataSlot(azimuth, elevation, 0, 0, 0, QString(), QString());
}

// AOS is passed as seconds since the epoch, so tests give it relative to the current wall-clock
// time.
long secondsFromNow(qint64 seconds)
{
    return static_cast<long>(QDateTime::currentSecsSinceEpoch() + seconds);
}

} // namespace

class G5500RotatorTest : public QObject
{
    Q_OBJECT

private slots:
    // Registers QList<uint> by name with the meta-type system before the data columns and slot
    // calls below use it.
    void initTestCase() { qRegisterMetaType<QList<uint>>("QList<uint>"); }

    // Parking at start writes one park command, and without it start() writes nothing. Either way
    // exactly one next-pass request is emitted.
    void startParksAndAsksForTheNextPass_data()
    {
        QTest::addColumn<bool>("park");
        QTest::addColumn<QStringList>("commands");
        // Captured commands show the line end escaped, so \\n in the source stands for the two
        // characters backslash and n.
        QTest::newRow("parking") << true << QStringList{"W010 090\\n"};
        QTest::newRow("left in place") << false << QStringList{};
    }

    void startParksAndAsksForTheNextPass()
    {
        QFETCH(bool, park);
        QFETCH(QStringList, commands);
        Rig rig(QStringLiteral("g5500"), nullptr);
        QVERIFY(rig.simulator.isReady());
        QSignalSpy asked(&rig.controller, &Rotator::nextPassDataRequestSignal);
        startRotator(rig, 180, true, park);
        QCOMPARE(rig.takeCommands(), commands);
        QCOMPARE(asked.count(), 1);
        QVERIFY(rig.controller.isRunning());
        if (park)
            QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log(), QStringList{"position 10 90"}, 5000);
    }

    void portSettingsFollowTheBaudRate_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("baudRate");
        // Every rate from 1200 to 9600 is kept, and 19200 falls back to 9600; the port uses one
        // stop bit.
        for (int rate : {1200, 2400, 4800, 9600})
            QTest::newRow(qPrintable(QString::number(rate))) << rate << rate;
        QTest::newRow("anything else") << 19200 << 9600;
    }

    void portSettingsFollowTheBaudRate()
    {
        QFETCH(int, requested);
        QFETCH(int, baudRate);
        Rig rig(QStringLiteral("g5500"), nullptr);
        rig.controller.start(rig.port(), requested, 0, 0, -1, false, false);
        QCOMPARE(rig.openings[0].baudRate, baudRate);
        QCOMPARE(rig.openings[0].stopBits, int(QSerialPort::OneStop));
        QCOMPARE(rig.openings[0].parity, int(QSerialPort::NoParity));
        QCOMPARE(rig.openings[0].flowControl, int(QSerialPort::NoFlowControl));
    }

    // Each row gives the next pass's azimuths, whether they force the over-the-zenith flip, and
    // the command a tick at 170.9, 30.7 must then produce. Flipped gives azimuth 170 + 180 = 350
    // and elevation 180 - 30 = 150; unflipped gives 170 and 30, with fractions cut off.
    void passesCrossingTheStopAreFlipped_data()
    {
        QTest::addColumn<bool>("canElev180");
        QTest::addColumn<int>("stopAz");
        QTest::addColumn<QList<uint>>("azimuths");
        QTest::addColumn<bool>("flip");
        QTest::addColumn<QString>("position"); // for azimuth 170, elevation 30
        // 181 lies past the stop at 180, so this pass crosses it.
        const QList<uint> crossing{150, 165, 181, 200};
        QTest::newRow("crossing") << true << 180 << crossing << true << "W350 150\\n";
        // The same crossing pass is not flipped when the rotator cannot reach 180 degrees of
        // elevation.
        QTest::newRow("no 180 degree elevation")
            << false << 180 << crossing << false << "W170 030\\n";
        // A pass that merely starts, or merely ends, exactly on the stop still counts as crossing
        // it.
        QTest::newRow("starting on the stop")
            << true << 150 << QList<uint>{150, 140} << true << "W350 150\\n";
        QTest::newRow("ending on the stop")
            << true << 140 << QList<uint>{150, 140} << true << "W350 150\\n";
        QTest::newRow("beside the stop")
            << true << 90 << QList<uint>{100, 120} << false << "W170 030\\n";
        // Going 358, 359, 1, 2 passes North, which is not treated as crossing a stop at 0.
        QTest::newRow("across North is not across 0")
            << true << 0 << QList<uint>{358, 359, 1, 2} << false << "W170 030\\n";
        // An empty azimuth list never flips.
        QTest::newRow("no pass") << true << 180 << QList<uint>{} << false << "W170 030\\n";
    }

    void passesCrossingTheStopAreFlipped()
    {
        QFETCH(bool, canElev180);
        QFETCH(int, stopAz);
        QFETCH(QList<uint>, azimuths);
        QFETCH(bool, flip);
        QFETCH(QString, position);
        Rig rig(QStringLiteral("g5500"), nullptr);
        startRotator(rig, stopAz, canElev180, false);
        // AOS two minutes away makes the pass active at once, so the tick below is followed and
        // written.
        rig.controller.nextPassDataSlot(azimuths, secondsFromNow(120));
        QCOMPARE(rig.controller.isFlipPass(), flip);
        tick(rig.controller, 170.9, 30.7);
        QCOMPARE(rig.takeCommands(), QStringList{position});
    }

    // AOS under three minutes away, already past, or 0 starts following at once. 0 is what arrives
    // when no pass is found; the row passes minus now, so secondsFromNow yields 0.
    void aNearAosStartsFollowingAtOnce_data()
    {
        QTest::addColumn<qint64>("aosInSeconds");
        QTest::addColumn<bool>("following");
        QTest::newRow("two minutes") << qint64(120) << true;
        QTest::newRow("179 s") << qint64(179) << true;
        QTest::newRow("in the past") << qint64(-3600) << true;
        QTest::newRow("no pass found (0)") << -QDateTime::currentSecsSinceEpoch() << true;
        QTest::newRow("an hour") << qint64(3600) << false;
        // 40 days is 3 456 000 000 ms, more than an int timer interval can hold (2 147 483 647
        // ms), and must not start following either.
        QTest::newRow("beyond any timer") << qint64(40) * 24 * 3600 << false;
    }

    void aNearAosStartsFollowingAtOnce()
    {
        QFETCH(qint64, aosInSeconds);
        QFETCH(bool, following);
        Rig rig(QStringLiteral("g5500"), nullptr);
        startRotator(rig, -1, false, false);
        rig.controller.nextPassDataSlot({100, 120}, secondsFromNow(aosInSeconds));
        QCOMPARE(rig.controller.isPassActive(), following);
        // Waiting at the horizon on the satellite's azimuth.
        tick(rig.controller, 123.7, -10);
        // Following at -10 points at the satellite's azimuth with elevation held to 0, so 123.7
        // becomes 123. When not following, nothing is written.
        QCOMPARE(rig.takeCommands(), following ? QStringList{"W123 000\\n"} : QStringList{});
    }

    void theAosTimerStartsFollowingAtAos()
    {
        // A tracking clock 600 times faster: AOS 300 s away is half a second of waiting.
        PredicterController clockSource(QString(), 99001, CatalogueDownload{},
                                        StationClock::simulated(QDateTime::currentMSecsSinceEpoch(),
                                                                600));
        SimulatorPorts ports;
        G5500Simulator simulator(ports.path(QStringLiteral("g5500")));
        G5500Rotator rotator(&clockSource);
        // The answer to the rotator's own request (no element set: AOS 0) is left out.
        QObject::disconnect(&clockSource, &PredicterController::nextPassSignal, &rotator, nullptr);
        rotator.start(simulator.portPath(), 9600, 0, 90, -1, false, false);
        // AOS is counted on the simulated clock, not the wall clock, so "now" must be read from
        // clockSource.
        const qint64 nowSeconds = clockSource.clock().nowMs() / 1000;
        rotator.nextPassDataSlot({100, 120}, static_cast<long>(nowSeconds + 300));
        QVERIFY(!rotator.isPassActive());
        // Polled for up to five real seconds, far more than the half second the simulated wait
        // takes.
        QTRY_VERIFY_WITH_TIMEOUT(rotator.isPassActive(), 5000);
        // At AOS, to the second the wait was counted in.
        QVERIFY(clockSource.clock().nowMs() / 1000 >= nowSeconds + 299);
    }

    void aPassEnds_data()
    {
        QTest::addColumn<qint64>("aosInSeconds");
        QTest::addColumn<QList<double>>("elevations");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("requests"); // next-pass requests after the one at start
        // AOS is an hour off. -20 is ignored, 5 starts following because the satellite is up, -2
        // still follows with elevation held to 0, and -3 ends the pass, parks and asks for the
        // next pass.
        QTest::newRow("setting satellite")
            << qint64(3600) << QList<double>{-20, 5, -2, -3}
            << QStringList{"W200 005\\n", "W200 000\\n", "W010 090\\n"} << 1;
        // Waiting at the horizon for a rising satellite is no pass that ends: no park, no
        // request, however long it sits at -3.
        QTest::newRow("rising satellite followed early")
            << qint64(60) << QList<double>{-3, -3, -3.9, -2, 0.5}
            << QStringList{"W200 000\\n", "W200 000\\n", "W200 000\\n", "W200 000\\n",
                           "W200 000\\n"}
            << 0;
        // Once the early-followed satellite has been above the horizon, -3 ends the pass like any
        // setting satellite.
        QTest::newRow("rising satellite followed early, then setting")
            << qint64(60) << QList<double>{-3, -3, 1, -3}
            << QStringList{"W200 000\\n", "W200 000\\n", "W200 001\\n", "W010 090\\n"} << 1;
        // With AOS an hour away, -1 writes nothing, while -0.5 already starts following at
        // elevation 0.
        QTest::newRow("-0.5 is at the horizon")
            << qint64(3600) << QList<double>{-1, -0.5, 1}
            << QStringList{"W200 000\\n", "W200 001\\n"} << 0;
    }

    void aPassEnds()
    {
        QFETCH(qint64, aosInSeconds);
        QFETCH(QList<double>, elevations);
        QFETCH(QStringList, commands);
        QFETCH(int, requests);
        Rig rig(QStringLiteral("g5500"), nullptr);
        startRotator(rig, -1, false, true);
        rig.controller.nextPassDataSlot({100, 120}, secondsFromNow(aosInSeconds));
        rig.takeCommands();
        // The spy is created after start(), so its count leaves out the request that start()
        // makes.
        QSignalSpy asked(&rig.controller, &Rotator::nextPassDataRequestSignal);
        for (double elevation : elevations)
            tick(rig.controller, 200.2, elevation);
        QCOMPARE(rig.takeCommands(), commands);
        QCOMPARE(asked.count(), requests);
    }

    void parkingBetweenPassesChangesWhileRunning_data()
    {
        QTest::addColumn<bool>("parkAtStart");
        QTest::addColumn<bool>("parkLater");
        QTest::addColumn<QStringList>("commands"); // after the start, through the pass's end
        // Turning parking on during a pass parks at its end; turning it off leaves no park command
        // at the end.
        QTest::newRow("switched on") << false << true << QStringList{"W200 010\\n", "W010 090\\n"};
        QTest::newRow("switched off") << true << false << QStringList{"W200 010\\n"};
    }

    void parkingBetweenPassesChangesWhileRunning()
    {
        QFETCH(bool, parkAtStart);
        QFETCH(bool, parkLater);
        QFETCH(QStringList, commands);
        Rig rig(QStringLiteral("g5500"), nullptr);
        startRotator(rig, -1, false, parkAtStart);
        rig.controller.nextPassDataSlot({100, 120}, secondsFromNow(3600));
        rig.takeCommands();
        tick(rig.controller, 200, 10);
        // Changed between the tick at 10 and the tick at -3 that ends the pass, so the new setting
        // governs that end.
        rig.controller.setParkBetweenPasses(parkLater);
        QCOMPARE(rig.controller.parksBetweenPasses(), parkLater);
        tick(rig.controller, 200, -3);
        QCOMPARE(rig.takeCommands(), commands);
    }

    void lineEndings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("simulatorEnding"); // what the simulated controller takes
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("simulatorLog"); // the park, then a stop ended as it wants
        const QStringList parkedAndStopped{"position 10 90", "stop"};
        QTest::newRow("LF") << "LF"
                            << "LF"
                            << "W010 090\\n"
                            << parkedAndStopped;
        QTest::newRow("CR") << "CR"
                            << "CR"
                            << "W010 090\\r" << parkedAndStopped;
        // CRLF is not accepted: a warning is logged and LF is used instead.
        QTest::newRow("anything else is LF") << "CRLF"
                                             << "LF"
                                             << "W010 090\\n"
                                             << parkedAndStopped;
        // A GS-232 controller waits for its CR: the LF and the next command become one command
        // it does not know. So does the other way round.
        QTest::newRow("LF to a controller that needs CR")
            << "LF"
            << "CR"
            << "W010 090\\n"
            << QStringList{"unknown command: W010 090\nS"};
        QTest::newRow("CR to a controller that needs LF")
            << "CR"
            << "LF"
            << "W010 090\\r" << QStringList{"unknown command: W010 090\rS"};
    }

    void lineEndings()
    {
        QFETCH(QString, ending);
        QFETCH(QString, simulatorEnding);
        QFETCH(QString, command);
        QFETCH(QStringList, simulatorLog);
        Rig rig(QStringLiteral("g5500"), nullptr);
        // The controller's ending and the simulator's are set separately so rows can mismatch
        // them. Both are set before start(), so the park at start already uses them.
        rig.simulator.setLineEnding(simulatorEnding);
        if (ending == "CRLF")
            QTest::ignoreMessage(QtWarningMsg,
                                 "The G-5500 ends its commands in LF, not in \"CRLF\"");
        rig.controller.setLineEnding(ending);
        startRotator(rig, -1, false, true);
        QCOMPARE(rig.takeCommands(), QStringList{command});
        // The custom stop command is ended the way the simulator wants, so in a matched row it is
        // logged on its own as stop.
        rig.controller.sendCustomCommand(simulatorEnding == "CR" ? "S\r" : "S\n");
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log(), simulatorLog, 5000);
    }

    void checksPointAndParkOutsideTracking_data()
    {
        QTest::addColumn<bool>("park");
        QTest::addColumn<QString>("position");
        QTest::newRow("turn") << false << "position 123 45";
        QTest::newRow("park") << true << "position 10 90";
    }

    void checksPointAndParkOutsideTracking()
    {
        QFETCH(bool, park);
        QFETCH(QString, position);
        Rig rig(QStringLiteral("g5500"), nullptr);
        QSignalSpy closing(&rig.controller, &Rotator::closePortSignal);
        if (park)
            rig.controller.parkOnce(rig.port(), 9600, parkAz, parkEl);
        else
            rig.controller.pointOnce(rig.port(), 9600, 123, 45);
        // A point or park check is not a tracking run: isRunning is false, and the port closes on
        // its own.
        QVERIFY(!rig.controller.isRunning());
        QVERIFY(closing.wait(5000));
        QCOMPARE(rig.simulator.log(), QStringList{position});
        // Tracking data do not move it.
        rig.controller.nextPassDataSlot({}, secondsFromNow(60));
        tick(rig.controller, 45, 20);
        // The one captured command is the check's own; the later pass and tick add none.
        QCOMPARE(rig.takeCommands().size(), 1);
    }

    void noCheckWhileFollowing()
    {
        Rig rig(QStringLiteral("g5500"), nullptr);
        startRotator(rig, -1, false, false);
        rig.takeCommands();
        QTest::ignoreMessage(QtWarningMsg,
                             "The rotator follows the satellite; stop it before checking it");
        rig.controller.pointOnce(rig.port(), 9600, 123, 45);
        // The refused check writes nothing and leaves the running rotator running.
        QCOMPARE(rig.takeCommands(), QStringList{});
        QVERIFY(rig.controller.isRunning());
    }

    void stopParksBeforeThePortCloses()
    {
        Rig rig(QStringLiteral("g5500"), nullptr);
        QSignalSpy closing(&rig.controller, &Rotator::closePortSignal);
        startRotator(rig, -1, false, true);
        rig.controller.nextPassDataSlot({}, secondsFromNow(60));
        tick(rig.controller, 45, 20);
        // Unlike the radio, the rotator is no longer running right after stop(). It still parks
        // before the port closes, so the log ends with a second park.
        rig.controller.stop();
        QVERIFY(!rig.controller.isRunning());
        QVERIFY(!rig.controller.isPassActive());
        tick(rig.controller, 46, 21); // ignored once stopped
        QVERIFY(closing.wait(5000));
        QCOMPARE(rig.simulator.log(),
                 (QStringList{"position 10 90", "position 45 20", "position 10 90"}));
    }

    void aQuickRestartKeepsThePortOpen()
    {
        Rig rig(QStringLiteral("g5500"), nullptr);
        QSignalSpy closing(&rig.controller, &Rotator::closePortSignal);
        startRotator(rig, -1, false, false);
        rig.controller.stop();
        startRotator(rig, -1, false, true);
        // The first start() had parking off and the second on, so the single park in the log comes
        // from the restart, on a port that never closed.
        QVERIFY(!closing.wait(Rotator::closeDelayMs + 500));
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log(), QStringList{"position 10 90"}, 5000);
    }

    void trackingDataWithoutAPositionIsIgnored()
    {
        Rig rig(QStringLiteral("g5500"), nullptr);
        startRotator(rig, -1, false, false);
        rig.controller.nextPassDataSlot({}, secondsFromNow(60));
        MessageCapture messages;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A NaN azimuth and an infinite elevation each write nothing, and only one warning is
        // logged for the two ticks.
        tick(rig.controller, nan, 10);
        tick(rig.controller, 10, std::numeric_limits<double>::infinity());
        QCOMPARE(rig.takeCommands(), QStringList{});
        QCOMPARE(messages.warnings().size(), 1);
        // Angles out of their ranges are held to them.
        tick(rig.controller, 725, 95);
        // 725 is held to 360 and 95 to 90, rather than wrapped.
        QCOMPARE(rig.takeCommands(), QStringList{"W360 090\\n"});
    }

    void aRotatorUnpluggedMidPassStopsAndCanBeStartedAgain()
    {
        Rig rig(QStringLiteral("g5500"), nullptr);
        QSignalSpy failed(&rig.controller, &Rotator::serialPortErrorSignal);
        startRotator(rig, -1, false, true);
        rig.controller.nextPassDataSlot({}, secondsFromNow(60));
        tick(rig.controller, 45, 20);
        // Two log entries, the park and the point at 45, 20, show the port is live before it
        // disappears.
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log().size(), 2, 5000);
        rig.simulator.vanish();
        for (int i = 0; i < 5 && failed.isEmpty(); i++) {
            tick(rig.controller, 46 + i, 20);
            // Each tick after vanish() waits 100 ms for the error, for at most five ticks.
            failed.wait(100);
        }
        QCOMPARE(failed.count(), 1);
        // After the error the controller is already not running, though its port closes later. The
        // close spy waits for that close before the restart on the replugged simulator.
        QVERIFY(!rig.controller.isRunning());

        G5500Simulator replugged(rig.port());
        QVERIFY(replugged.isReady());
        QSignalSpy closing(&rig.controller, &Rotator::closePortSignal);
        QVERIFY(closing.wait(5000));
        startRotator(rig, -1, false, true);
        QTRY_COMPARE_WITH_TIMEOUT(replugged.log(), QStringList{"position 10 90"}, 5000);
        // The restart parks on the new simulator and raises no new error.
        QCOMPARE(failed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(G5500RotatorTest)
#include "tst_g5500rotator.moc"
