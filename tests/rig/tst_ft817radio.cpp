// The FT-817 controller against the FT-817 simulator on a pty pair: its CAT frames byte for byte,
// the clarifier and VFO steps while following the Doppler shift, switching around the horizon,
// stopping, quick restarts, values out of range and a radio unplugged mid-pass.

#include "ft817radio.h"
#include "ft817simulator.h"
#include "messagecapture.h"
#include "radiorig.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using Rig = RadioRig<FT817Radio, Ft817Simulator>;

// Feeds one tracking update to the controller. Only the elevation and the downlink vary per call;
// the first argument stays 120 and the rest are zero or empty, so each test steps a pass by
// elevation and frequency alone.
void tick(Radio &radio, double elevation, double downlinkHz)
{
    radio.trackingDataSlot(120, elevation, downlinkHz, 0, 0, QString(), QString());
}

} // namespace

class Ft817RadioTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the frames start() must write with the log the simulator keeps of what it
    // applied. The four set-up frames (mode, frequency, clarifier 0 Hz, clarifier on) are the same
    // in both rows; only the power and lock frames around them differ.
    void startSetsUpBetweenPowerOnAndOff_data()
    {
        QTest::addColumn<bool>("turnOnOff");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QStringList>("radioLog");
        // The frequency frame carries 437 343 500 Hz, the base 437 345 000 less 1500, which is the
        // value the test body reads back from the simulator.
        const QStringList setUp{"0A 00 00 00 07", "43 73 43 50 01", "00 00 00 00 F5",
                                "00 00 00 00 05"};
        const QStringList setUpLog{"mode DIG", "frequency 437343500 Hz", "clarifier 0 Hz",
                                   "clarifier on"};
        // Opcode 00, the wake-up frame, locks the panel of a radio that is already on: LOCK OFF
        // follows power on.
        QTest::newRow("switched") << true
                                  << QStringList{"00 00 00 00 00", "00 00 00 00 0F",
                                                 "00 00 00 00 80"} +
                                         setUp + QStringList{"00 00 00 00 8F"}
                                  << QStringList{"lock on", "power on", "lock off"} + setUpLog +
                                         QStringList{"power off"};
        // With turnOnOff false no wake-up, power or lock frame is written, only the four set-up
        // frames.
        QTest::newRow("left as it is") << false << setUp << setUpLog;
    }

    void startSetsUpBetweenPowerOnAndOff()
    {
        QFETCH(bool, turnOnOff);
        QFETCH(QStringList, frames);
        QFETCH(QStringList, radioLog);
        Rig rig(QStringLiteral("ft817"), nullptr);
        QVERIFY(rig.simulator.isReady());
        // turnOnOff decides whether the set-up is wrapped in wake-up, power on and lock off and
        // then followed by power off. The frames are compared at once, while the simulator's log
        // is polled for up to ten seconds because the simulator reads them from the pty
        // afterwards.
        rig.controller.start(rig.port(), 4800, 0, turnOnOff);
        QVERIFY(rig.controller.isRunning());
        QCOMPARE(rig.takeCommands(), frames);
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log(), radioLog, 10000);
        QCOMPARE(rig.simulator.receiveFrequencyHz(), 437343500L);
        // The panel ends unlocked in both rows: only the switched row locks it, through the
        // wake-up frame, and LOCK OFF releases it again.
        QVERIFY(!rig.simulator.isLocked());
    }

    void portSettingsFollowTheBaudRate_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("baudRate");
        QTest::newRow("4800") << 4800 << 4800;
        QTest::newRow("9600") << 9600 << 9600;
        // Any rate other than 4800 or 9600 falls back to 9600; 1200 stands for that case.
        QTest::newRow("anything else") << 1200 << 9600;
    }

    void portSettingsFollowTheBaudRate()
    {
        QFETCH(int, requested);
        QFETCH(int, baudRate);
        Rig rig(QStringLiteral("ft817"), nullptr);
        rig.controller.start(rig.port(), requested, 0, false);
        // Exactly one opening is recorded, whatever the rate, with no parity, two stop bits and no
        // flow control.
        QCOMPARE(rig.openings.size(), 1);
        QCOMPARE(rig.openings[0].baudRate, baudRate);
        QCOMPARE(rig.openings[0].parity, int(QSerialPort::NoParity));
        QCOMPARE(rig.openings[0].stopBits, int(QSerialPort::TwoStop));
        QCOMPARE(rig.openings[0].flowControl, int(QSerialPort::NoFlowControl));
    }

    // Base 437 345 000 Hz, offset 0: the VFO starts at 437 343 500 Hz; the downlink falls from
    // 437 355 000 Hz.
    void clarifierFollowsAndVfoSteps()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        rig.controller.start(rig.port(), 4800, 0, false);
        // Drops the start-up frames, so each step below is compared only with the frames its own
        // tick writes.
        rig.takeCommands();
        // Each step is a downlink fed at elevation 30, with the exact frames it must produce. A
        // clarifier-only move writes one frame; a VFO step writes the frequency first and then the
        // clarifier.
        const struct
        {
            double downlinkHz;
            QStringList frames;
        } steps[] = {
            // VFO to the target (437 353 500) + 5000, clarifier -5000.
            {437355000, {"43 73 58 50 01", "01 00 05 00 F5"}},
            // One hertz lower: VFO to the target - 5000, clarifier +5000.
            {437354999, {"43 73 48 49 01", "00 00 05 00 F5"}},
            // The clarifier runs down to -5000 without a VFO step...
            {437345000, {"01 00 04 99 F5"}},
            {437344999, {"01 00 05 00 F5"}},
            // ...and the next hertz steps the VFO by 10 kHz.
            {437344998, {"43 73 38 49 01", "00 00 05 00 F5"}},
        };
        // Worked through the first step: 437 355 000 - 1500 = 437 353 500; the VFO goes to 437 358
        // 500, sent as 43 73 58 50, and the clarifier to -5000, sent as 01 00 05 00.
        for (const auto &step : steps) {
            tick(rig.controller, 30, step.downlinkHz);
            QCOMPARE(rig.takeCommands(), step.frames);
        }
        // The radio receives the last target, 437 343 498 Hz, to its 10 Hz steps.
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log().size(), 12, 10000);
        // Twelve log entries are the four set-up frames plus the eight frames of the five steps (2
        // + 2 + 1 + 1 + 2); the last target, 437 343 498 Hz, lands at 437 343 490.
        QCOMPARE(rig.simulator.receiveFrequencyHz(), 437343490L);
    }

    void clarifierIsSentInBcd()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        rig.controller.start(rig.port(), 4800, 0, false);
        rig.takeCommands();
        // The VFO stays at 437 343 500 Hz; the target 1234 Hz below it.
        tick(rig.controller, 0, 437342266 + 1500);
        // The first byte 01 marks a clarifier below the VFO (00 marks one above, as in the steps
        // test). The 1234 Hz becomes the digits 01 23, counted in tens of hertz with the last 4 Hz
        // dropped.
        QCOMPARE(rig.takeCommands(), QStringList{"01 00 01 23 F5"});
    }

    void offsetsAddToTheDownlink()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        // The offset of 2000 passed to start() is added to every downlink before the 1500 Hz is
        // taken off.
        rig.controller.start(rig.port(), 4800, 2000, false);
        rig.takeCommands();
        tick(rig.controller, 10, 437345000);
        // 437 345 000 + 2000 - 1500 = 437 345 500: clarifier +2000 from the VFO.
        QCOMPARE(rig.takeCommands(), QStringList{"00 00 02 00 F5"});
    }

    void radioIsSwitchedAroundTheHorizon_data()
    {
        // start() runs with turnOnOff, so every row begins with the radio switched off. Each row
        // lists the power-related frames its two elevations must cause.
        QTest::addColumn<QList<double>>("elevations");
        QTest::addColumn<QStringList>("powerFrames");
        // -5 is the lowest elevation that switches the radio on, and -6 switches it off again. An
        // elevation that stays above the horizon switches it on once, not on every tick.
        QTest::newRow("rising to -5")
            << QList<double>{-6, -5}
            << QStringList{"00 00 00 00 00", "00 00 00 00 0F", "00 00 00 00 80"};
        QTest::newRow("sinking to -6")
            << QList<double>{-5, -6}
            << QStringList{"00 00 00 00 00", "00 00 00 00 0F", "00 00 00 00 80", "00 00 00 00 8F"};
        QTest::newRow("staying at -3")
            << QList<double>{-3, -3}
            << QStringList{"00 00 00 00 00", "00 00 00 00 0F", "00 00 00 00 80"};
        // -5.9 switches the radio on just like -5, so the fraction is not rounded down to -6.
        QTest::newRow("-5.9 counts as -5")
            << QList<double>{-6, -5.9}
            << QStringList{"00 00 00 00 00", "00 00 00 00 0F", "00 00 00 00 80"};
        // Far below the horizon, no power frame is written at all.
        QTest::newRow("far below") << QList<double>{-40, -30} << QStringList{};
    }

    void radioIsSwitchedAroundTheHorizon()
    {
        QFETCH(QList<double>, elevations);
        QFETCH(QStringList, powerFrames);
        Rig rig(QStringLiteral("ft817"), nullptr);
        rig.controller.start(rig.port(), 4800, 0, true);
        rig.takeCommands();
        for (double elevation : elevations)
            tick(rig.controller, elevation, 437345000);
        QStringList power;
        for (const QString &frame : rig.takeCommands()) {
            // Keeps only frames that start with four zero bytes and do not end in F5, which leaves
            // out the clarifier frames the ticks also write.
            if (frame.startsWith("00 00 00 00 ") && !frame.endsWith("F5"))
                power << frame;
        }
        QCOMPARE(power, powerFrames);
    }

    void stopSwitchesOffAndClosesASecondLater()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        QSignalSpy closing(&rig.controller, &Radio::closePortSignal);
        rig.controller.start(rig.port(), 4800, 0, true);
        tick(rig.controller, -5, 437345000); // switched on again near the horizon
        // Twelve entries mean the switch-on near the horizon has reached the simulator before the
        // stop, so the power-off that follows acts on a radio that is on.
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log().size(), 12, 10000);
        QVERIFY(rig.simulator.isPoweredOn());
        QVERIFY(!rig.simulator.isLocked());
        rig.takeCommands();
        // stop() writes power off at once but leaves the controller running until the delayed
        // close. The spy waits up to five seconds for closePortSignal.
        rig.controller.stop();
        QCOMPARE(rig.takeCommands(), QStringList{"00 00 00 00 8F"});
        QVERIFY(rig.controller.isRunning());
        QVERIFY(closing.wait(5000));
        QVERIFY(!rig.controller.isRunning());
        QCOMPARE(rig.simulator.log().last(), QStringLiteral("power off"));
    }

    void aQuickRestartKeepsThePortOpen()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        QSignalSpy closing(&rig.controller, &Radio::closePortSignal);
        rig.controller.start(rig.port(), 4800, 0, false);
        rig.controller.stop();
        rig.controller.start(rig.port(), 4800, 0, false);
        // A second start() within the close delay cancels the pending close: no closePortSignal
        // arrives during closeDelayMs plus half a second. The same port still tunes, to 437 400
        // 000 - 1500 = 437 398 500 Hz.
        QVERIFY(!closing.wait(Radio::closeDelayMs + 500));
        tick(rig.controller, 10, 437400000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.receiveFrequencyHz(), 437398500L, 10000);
    }

    void ticksWhileStoppingDoNotSwitchTheRadioOnAgain()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        rig.controller.start(rig.port(), 4800, 0, true);
        // -6 keeps the radio off. After stop(), a tick at -5, which would otherwise switch it on,
        // must write nothing.
        tick(rig.controller, -6, 437345000);
        rig.controller.stop();
        rig.takeCommands();
        tick(rig.controller, -5, 437345000);
        QCOMPARE(rig.takeCommands(), QStringList{});
    }

    void valuesOutOfRangeAreOnlyLogged_data()
    {
        QTest::addColumn<double>("elevation");
        QTest::addColumn<double>("downlinkHz");
        QTest::addColumn<QStringList>("warnings");
        // 600 MHz gets through to the frame checks and fails two of them, frequency and clarifier,
        // each with its own warning. The other rows are refused before any frame, with the one
        // generic warning.
        QTest::newRow("above 500 MHz")
            << 10.0 << 600e6
            << QStringList{"Invalid frequency, it should be less than 500 MHz",
                           "Invalid CLAR value, should be less than 10kHz"};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QString ignored = QStringLiteral("The radio ignores tracking data it cannot follow");
        QTest::newRow("no elevation") << nan << 437e6 << QStringList{ignored};
        QTest::newRow("no frequency") << 10.0 << nan << QStringList{ignored};
        // 3e9 Hz is beyond the largest int, 2 147 483 647, and is refused just like NaN and a
        // negative value.
        QTest::newRow("frequency beyond an int")
            << 10.0 << 3e9 << QStringList{ignored};
        QTest::newRow("negative frequency") << 10.0 << -437e6 << QStringList{ignored};
    }

    void valuesOutOfRangeAreOnlyLogged()
    {
        QFETCH(double, elevation);
        QFETCH(double, downlinkHz);
        QFETCH(QStringList, warnings);
        Rig rig(QStringLiteral("ft817"), nullptr);
        rig.controller.start(rig.port(), 4800, 0, false);
        rig.takeCommands();
        MessageCapture messages;
        tick(rig.controller, elevation, downlinkHz);
        QCOMPARE(rig.takeCommands(), QStringList{});
        // Warnings are matched by prefix and in order. No row writes a frame or stops the
        // controller.
        QCOMPARE(messages.warnings().size(), warnings.size());
        for (int i = 0; i < warnings.size(); i++)
            QVERIFY2(messages.warnings()[i].startsWith(warnings[i]), qPrintable(messages.warnings()[i]));
        QVERIFY(rig.controller.isRunning());
    }

    // The check before a pass: switched on, set up and tuned to the frequency as it is, then
    // the port closes with the radio left on and its panel free.
    void aCheckTunesOnceAndLeavesTheRadioOn()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        QSignalSpy closing(&rig.controller, &Radio::closePortSignal);
        // tuneOnce() returns with the controller not running. Its frames are the switch-on, the
        // set-up, then 437 405 000 Hz with clarifier -5000, which together make 437 400 000. No
        // 1500 Hz is taken off, and no power-off frame follows.
        rig.controller.tuneOnce(rig.port(), 4800, 437400000, true);
        QVERIFY(!rig.controller.isRunning());
        QCOMPARE(rig.takeCommands(),
                 (QStringList{"00 00 00 00 00", "00 00 00 00 0F", "00 00 00 00 80",
                              "0A 00 00 00 07", "43 73 43 50 01", "00 00 00 00 F5",
                              "00 00 00 00 05", "43 74 05 00 01", "01 00 05 00 F5"}));
        QVERIFY(closing.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.receiveFrequencyHz(), 437400000L, 10000);
        QVERIFY(rig.simulator.isPoweredOn());
        QVERIFY(!rig.simulator.isLocked());
        // Tracking does not move it afterwards.
        tick(rig.controller, 10, 437345000);
        // The check leaves nothing running, so a later tick writes no frame.
        QCOMPARE(rig.takeCommands(), QStringList{});
    }

    void aCheckIsRefusedWhileFollowingAndForNoFrequency()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        MessageCapture messages;
        // A check at 0 Hz is refused with a warning and writes nothing. The later check is refused
        // because start() is running, and it leaves that run going.
        rig.controller.tuneOnce(rig.port(), 4800, 0, false);
        rig.controller.start(rig.port(), 4800, 0, false);
        rig.takeCommands();
        rig.controller.tuneOnce(rig.port(), 4800, 437400000, false);
        QCOMPARE(rig.takeCommands(), QStringList{});
        QCOMPARE(messages.warnings(),
                 (QStringList{"The radio is not tuned to 0 Hz: not a frequency",
                              "The radio follows the satellite; stop it before checking it"}));
        QVERIFY(rig.controller.isRunning());
    }

    void aRadioUnpluggedMidPassStopsAndCanBeStartedAgain()
    {
        Rig rig(QStringLiteral("ft817"), nullptr);
        QSignalSpy failed(&rig.controller, &Radio::serialPortErrorSignal);
        QSignalSpy closing(&rig.controller, &Radio::closePortSignal);
        rig.controller.start(rig.port(), 4800, 0, true);
        // A downlink of 437 350 000 gives a target of 437 348 500, 5000 Hz above the VFO at 437
        // 343 500. The log entry for it shows the port is live before it is pulled away.
        tick(rig.controller, 20, 437350000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.simulator.log().contains("clarifier 5000 Hz"), 10000);
        MessageCapture messages;
        rig.simulator.vanish();
        // After vanish(), ticks with falling downlinks keep forcing writes. The loop stops at the
        // first error, waits two controller intervals per tick, and runs at most five ticks.
        for (int i = 0; i < 5 && failed.isEmpty(); i++) {
            tick(rig.controller, 20, 437350000 - 100 * i);
            failed.wait(FT817Radio::intervalMs * 2);
        }
        // Exactly one error signal, even if several ticks were fed before it fired.
        QCOMPARE(failed.count(), 1);
        QVERIFY(messages.warnings().first().startsWith("SerialPortError"));
        QVERIFY(closing.wait(5000));
        QVERIFY(!rig.controller.isRunning());

        // A new simulator on the same path stands for plugging the radio back in. A start()
        // without turnOnOff then sends just the four set-up frames, and no second error is raised.
        Ft817Simulator replugged(rig.port());
        QVERIFY(replugged.isReady());
        rig.controller.start(rig.port(), 4800, 0, false);
        QVERIFY(rig.controller.isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(replugged.log().size(), 4, 10000);
        QCOMPARE(failed.count(), 1);
    }

    void aMissingPortIsReported()
    {
        // A path among the simulator ports where no simulator was created. The error is counted
        // right after start() returns, so it is raised during start() itself, and the close still
        // follows.
        SimulatorPorts ports;
        FT817Radio radio(nullptr);
        QSignalSpy failed(&radio, &Radio::serialPortErrorSignal);
        QSignalSpy closing(&radio, &Radio::closePortSignal);
        radio.start(ports.path(QStringLiteral("nothing-here")), 4800, 0, true);
        QCOMPARE(failed.count(), 1);
        QVERIFY(closing.wait(5000));
        QVERIFY(!radio.isRunning());
    }
};

QTEST_GUILESS_MAIN(Ft817RadioTest)
#include "tst_ft817radio.moc"
