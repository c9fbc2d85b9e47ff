// The TARNRADIO controller against the receiver's simulator on a pty pair: its command lines, the
// data rate and packet length passed on as the decoder announces them, the line that separates
// replies from packets, and packets delivered with their RSSI.

#include "messagecapture.h"
#include "radiorig.h"
#include "tarnradio.h"
#include "tarnradiosimulator.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Rig = RadioRig<TARNRadio, TarnRadioSimulator>;

// Calls the slot of that name with one uint argument through the meta-object system, so the test
// reaches it without a signal; QVERIFY fails the test if no such slot exists, though it only
// returns from this helper.
void announce(TARNRadio &radio, const char *slot, uint value)
{
    QVERIFY(QMetaObject::invokeMethod(&radio, slot, Q_ARG(uint, value)));
}

// Hands a line to the controller as if it had been read from the serial port, so parsing is tested
// without the simulator or the pty.
void receiveLine(TARNRadio &radio, const QString &line)
{
    QVERIFY(QMetaObject::invokeMethod(&radio, "dataFromSerialPortSlot", Q_ARG(QString, line)));
}

} // namespace

class TarnRadioTest : public QObject
{
    Q_OBJECT

private slots:
    // The first command of the start sequence carries the value given to set5VOut: v1 with the
    // output on, v0 with it off.
    void startSetsTheReceiverUp_data()
    {
        QTest::addColumn<bool>("fiveVolt");
        QTest::addColumn<QString>("switchOn");
        QTest::newRow("5 V out") << true << "v1\\n";
        QTest::newRow("no 5 V out") << false << "v0\\n";
    }

    // Start sends the 5 V setting, then the frequency 437345000 Hz before any tracking data, then
    // packet length 70 and data rate 1250, and last v0, so the output ends off; the simulator logs
    // each command it understands, so five entries show all were taken.
    void startSetsTheReceiverUp()
    {
        QFETCH(bool, fiveVolt);
        QFETCH(QString, switchOn);
        Rig rig(QStringLiteral("tarnradio"), nullptr, nullptr);
        QVERIFY(rig.simulator.isReady());
        rig.controller.set5VOut(fiveVolt);
        MessageCapture messages;
        rig.controller.start(rig.port(), 115200, 0, true);
        // Length and rate are sent as six zero-padded digits: 70 becomes 000070 and 1250 becomes
        // 001250.
        QCOMPARE(rig.takeCommands(), (QStringList{switchOn, "f437345000\\n", "l000070\\n",
                                                  "d001250\\n", "v0\\n"}));
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.log().size(), 5, 5000);
        QCOMPARE(rig.simulator.frequencyHz(), 437345000L);
        QCOMPARE(rig.simulator.isFiveVoltOn(), false);
        // The receiver's replies are only logged.
        QTRY_COMPARE(messages.infos().filter("TARNRADIO command reply: ").size(), 5);
        QCOMPARE(rig.openings.size(), 1);
        QCOMPARE(rig.openings[0].baudRate, 115200);
        QVERIFY(messages.warnings().isEmpty());
    }

    // The 9600 asked for is warned about and overridden: the port still opens at 115200.
    void anotherBaudRateIsWarnedAbout()
    {
        Rig rig(QStringLiteral("tarnradio"), nullptr, nullptr);
        MessageCapture messages;
        rig.controller.start(rig.port(), 9600, 0, true);
        QCOMPARE(messages.warnings(),
                 QStringList{"Invalid baud rate for TARN receiver, should be 115200"});
        QCOMPARE(rig.openings[0].baudRate, 115200);
    }

    // The downlink 437349999.9 Hz plus the 250 given to start is 437350249.9, which is sent as
    // 437350249, so the fraction is dropped rather than rounded.
    void followsTheDownlinkWithoutOffset()
    {
        Rig rig(QStringLiteral("tarnradio"), nullptr, nullptr);
        rig.controller.start(rig.port(), 115200, 250, false);
        rig.takeCommands();
        rig.controller.trackingDataSlot(0, 12.5, 437349999.9, 0, 0, {}, {});
        QCOMPARE(rig.takeCommands(), QStringList{"f437350249\\n"});
        QTRY_COMPARE_WITH_TIMEOUT(rig.simulator.frequencyHz(), 437350249L, 5000);
    }

    void fiveVoltOutputFollowsThePassOnlyWhenSwitching_data()
    {
        QTest::addColumn<bool>("turnOnOff");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("switching") << true
                                   << QStringList{"v1\\n", "f437345000\\n", "v0\\n"};
        QTest::newRow("not switching") << false << QStringList{"f437345000\\n"};
    }

    // With 5 V out enabled, -6 degrees sends nothing, -4 sends v1 and the frequency, and -7 sends
    // only v0; with switching off, only the frequency at -4 goes out.
    void fiveVoltOutputFollowsThePassOnlyWhenSwitching()
    {
        QFETCH(bool, turnOnOff);
        QFETCH(QStringList, commands);
        Rig rig(QStringLiteral("tarnradio"), nullptr, nullptr);
        rig.controller.set5VOut(true);
        rig.controller.start(rig.port(), 115200, 0, turnOnOff);
        rig.takeCommands();
        for (double elevation : {-6.0, -4.0, -7.0})
            rig.controller.trackingDataSlot(0, elevation, 437345000, 0, 0, {}, {});
        QCOMPARE(rig.takeCommands(), commands);
    }

    // 1250 and 70 match what the controller already holds, so they send nothing; a changed value
    // is sent at once, even while stopped, and the repeated 514 goes out only once. Start then
    // sends length before rate, using the announced values.
    void rateAndLengthArePassedOnWhenTheyChange()
    {
        Rig rig(QStringLiteral("tarnradio"), nullptr, nullptr);
        // Also while stopped.
        announce(rig.controller, "newDataRateSlot", 1250);
        announce(rig.controller, "newPacketLengthSlot", 70);
        QCOMPARE(rig.takeCommands(), QStringList{});
        announce(rig.controller, "newDataRateSlot", 12500);
        announce(rig.controller, "newPacketLengthSlot", 514);
        announce(rig.controller, "newPacketLengthSlot", 514);
        QCOMPARE(rig.takeCommands(), (QStringList{"d012500\\n", "l000514\\n"}));
        rig.controller.start(rig.port(), 115200, 0, false);
        QCOMPARE(rig.takeCommands(),
                 (QStringList{"f437345000\\n", "l000514\\n", "d012500\\n"}));
    }

    // The split counts the whole line with its CR LF: 19 characters is a reply, 20 or more a
    // packet, whose text is what comes before the spaces and whose RSSI is the number after them,
    // or 0 if that cannot be read.
    void shortLinesAreRepliesLongerOnesPackets_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("packet"); // empty: a reply
        QTest::addColumn<int>("rssi");
        QTest::newRow("six hex digits, -98: 12 characters") << "A1B2C3 -98\r\n" << "" << 0;
        QTest::newRow("19 characters") << "0123456789AB -100\r\n" << "" << 0;
        QTest::newRow("20 characters") << "0123456789ABC -100\r\n" << "0123456789ABC" << -100;
        QTest::newRow("27 characters, padded RSSI")
            << "0123456789ABCDEF0123  -98\r\n" << "0123456789ABCDEF0123" << -98;
        QTest::newRow("unreadable RSSI") << "0123456789ABCDEF0123 ab-c\r\n"
                                         << "0123456789ABCDEF0123" << 0;
    }

    // A reply is logged as it came, CR LF included, and emits nothing; a packet emits dataReady
    // with its UTC receive time, a label built from the data rate (1250 until one is announced),
    // the packet text and the RSSI.
    void shortLinesAreRepliesLongerOnesPackets()
    {
        QFETCH(QString, line);
        QFETCH(QString, packet);
        QFETCH(int, rssi);
        TARNRadio radio(nullptr, nullptr);
        QSignalSpy packets(&radio, &TARNRadio::dataReady);
        MessageCapture messages;
        receiveLine(radio, line);
        if (packet.isEmpty()) {
            QCOMPARE(packets.count(), 0);
            QCOMPARE(messages.infos(), QStringList{"TARNRADIO command reply: " + line});
            return;
        }
        QCOMPARE(packets.count(), 1);
        QCOMPARE(packets[0][1].toString(), QStringLiteral("TARNRADIO 1250 BPS"));
        QCOMPARE(packets[0][2].toString(), packet);
        QCOMPARE(packets[0][3].toInt(), rssi);
        QVERIFY(qAbs(packets[0][0].toDateTime().secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QCOMPARE(packets[0][0].toDateTime().timeSpec(), Qt::UTC);
    }

    // The simulator sends the 14 bytes as a received packet; the controller passes them on as
    // upper-case hex, labelled with the 50000 announced after start.
    void packetsFromTheReceiverCarryTheRateAndRssi()
    {
        Rig rig(QStringLiteral("tarnradio"), nullptr, nullptr);
        QSignalSpy packets(&rig.controller, &TARNRadio::dataReady);
        rig.controller.start(rig.port(), 115200, 0, false);
        announce(rig.controller, "newDataRateSlot", 50000);
        const QByteArray bytes = QByteArray::fromHex("2dd40102030405060708090a0b0c");
        rig.simulator.receivePacket(bytes, -107);
        QVERIFY(packets.wait(5000));
        QCOMPARE(packets[0][1].toString(), QStringLiteral("TARNRADIO 50000 BPS"));
        QCOMPARE(packets[0][2].toString(), QString::fromLatin1(bytes.toHex().toUpper()));
        QCOMPARE(packets[0][3].toInt(), -107);
        // Garbage from the receiver is logged as lines and never stops it.
        rig.simulator.sendGarbage(300, true);
        rig.simulator.receivePacket(bytes, -90);
        // Waits for the packet sent after the garbage, known by its -90 RSSI.
        QTRY_VERIFY(!packets.isEmpty() && packets.last()[3].toInt() == -90);
        QVERIFY(rig.controller.isRunning());
    }
};

QTEST_GUILESS_MAIN(TarnRadioTest)
#include "tst_tarnradio.moc"
