// The TS-2000 controller against the TS-2000 simulator on a pty pair: the VFO A command once a
// tick, its port settings, and nothing else sent around passes.

#include "radiorig.h"
#include "ts2000radio.h"
#include "ts2000simulator.h"

#include <QtTest>

namespace {

using Rig = RadioRig<TS2000Radio, Ts2000Simulator>;

} // namespace

class Ts2000RadioTest : public QObject
{
    Q_OBJECT

private slots:
    // Only the ticks at -5 and 10 degrees are tuned, not those at -6; the frequency sent is 1500
    // Hz below the one given, so 437344995 goes out as FA00437343495, eleven digits after FA.
    void followsTheDownlinkOnVfoA()
    {
        Rig rig(QStringLiteral("ts2000"), nullptr);
        QVERIFY(rig.simulator.isReady());
        rig.controller.start(rig.port(), 9600, 0, true);
        // No set-up and no switching: the radio is only tuned.
        QCOMPARE(rig.takeCommands(), QStringList{});
        for (double elevation : {-6.0, -5.0, 10.0, -6.0})
            rig.controller.trackingDataSlot(0, elevation, 437345000 + elevation, 0, 0, {}, {});
        QCOMPARE(rig.takeCommands(), (QStringList{"FA00437343495;", "FA00437343510;"}));
        // The simulator's log shows that both tunings reached it, in order.
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log(),
                                  (QStringList{"VFO A 437343495 Hz", "VFO A 437343510 Hz"}), 5000);
    }

    void portSettingsFollowTheBaudRate_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("baudRate");
        QTest::addColumn<int>("stopBits");
        QTest::newRow("4800") << 4800 << 4800 << int(QSerialPort::TwoStop);
        QTest::newRow("9600") << 9600 << 9600 << int(QSerialPort::OneStop);
        // 19200 is not one of the two supported rates, so the port falls back to 9600 with one
        // stop bit.
        QTest::newRow("anything else") << 19200 << 9600 << int(QSerialPort::OneStop);
    }

    // Each of these openings uses no parity and hardware flow control; only the stop bits change
    // with the rate, two at 4800.
    void portSettingsFollowTheBaudRate()
    {
        QFETCH(int, requested);
        QFETCH(int, baudRate);
        QFETCH(int, stopBits);
        Rig rig(QStringLiteral("ts2000"), nullptr);
        rig.controller.start(rig.port(), requested, 0, true);
        QCOMPARE(rig.openings.size(), 1);
        QCOMPARE(rig.openings[0].baudRate, baudRate);
        QCOMPARE(rig.openings[0].stopBits, stopBits);
        QCOMPARE(rig.openings[0].parity, int(QSerialPort::NoParity));
        QCOMPARE(rig.openings[0].flowControl, int(QSerialPort::HardwareControl));
        QVERIFY(rig.controller.isRunning());
    }
};

QTEST_GUILESS_MAIN(Ts2000RadioTest)
#include "tst_ts2000radio.moc"
