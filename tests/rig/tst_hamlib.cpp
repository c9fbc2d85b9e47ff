// The Hamlib radio and rotator behind the Radio and Rotator interfaces: Hamlib's dummy models in
// the process, and a rigctld / rotctld with the dummy models started on loopback, reached through
// Hamlib's network models as a station reaches daemons on another machine.

#include "hamlibdaemon.h"
#include "hamlibradio.h"
#include "hamlibrotator.h"
#include "messagecapture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Hamlib numbers its dummy rig and dummy rotator as model 1 and its network rigctl and rotctl
// clients as model 2, so one pair of constants serves both the radio and the rotator.
constexpr int dummyModel = 1;
constexpr int networkModel = 2;

// Returns the first argument of the most recent emission, trimmed, or an empty string when the spy
// has recorded none, so a timed-out wait fails the comparison instead of calling last() on an
// empty list.
QString reply(QSignalSpy &replies)
{
    return replies.isEmpty() ? QString() : replies.last().first().toString().trimmed();
}

// Each entry is a map with "model" and "name" keys; a match needs the exact model number and a
// name that only has to contain the given text.
bool listsModel(const QVariantList &models, int model, const QString &name)
{
    for (const QVariant &entry : models) {
        const QVariantMap map = entry.toMap();
        if (map.value("model").toInt() == model && map.value("name").toString().contains(name))
            return true;
    }
    return false;
}

} // namespace

class HamlibTest : public QObject
{
    Q_OBJECT

private slots:
    void modelListsComeFromHamlib()
    {
        HamlibRadio radio(nullptr);
        HamlibRotator rotator(nullptr);
        // The lists come from the linked Hamlib library, so known model numbers are checked
        // together with part of their names.
        QVERIFY(listsModel(radio.models(), 1020, "FT-817"));
        QVERIFY(listsModel(radio.models(), 2014, "TS-2000"));
        QVERIFY(listsModel(radio.models(), networkModel, "NET rigctl"));
        QVERIFY(listsModel(rotator.models(), 602, "GS-232"));
        QVERIFY(listsModel(rotator.models(), networkModel, "NET rotctl"));
    }

    void dummyRadioFollowsTheDownlink()
    {
        HamlibRadio radio(nullptr);
        QSignalSpy replies(&radio, &HamlibRadio::hamlibReply);
        QSignalSpy failed(&radio, &Radio::serialPortErrorSignal);
        radio.setModel(dummyModel);
        radio.start(QStringLiteral("dummy"), 0, 0, false);
        radio.sendCustomCommand("m\n");
        QVERIFY(replies.wait(5000));
        // Only the mode word is checked, since more text follows it in the reply.
        QVERIFY(reply(replies).startsWith("USB "));
        radio.sendCustomCommand("f\n");
        QVERIFY(replies.wait(5000));
        // This is the frequency set at start, before any tracking data has arrived.
        QCOMPARE(reply(replies), QStringLiteral("437343500"));
        // Worked trace: 437351234.7 goes in and the next reply is expected to be 437349734, which
        // is 1500 Hz lower with the fraction dropped.
        radio.trackingDataSlot(0, 12, 437351234.7, 0, 0, {}, {});
        radio.sendCustomCommand("f\n");
        QVERIFY(replies.wait(5000));
        QCOMPARE(reply(replies), QStringLiteral("437349734"));
        QCOMPARE(failed.count(), 0);
    }

    void dummyRadioIsSwitchedAroundPasses()
    {
        HamlibRadio radio(nullptr);
        QSignalSpy replies(&radio, &HamlibRadio::hamlibReply);
        radio.setModel(dummyModel);
        // With true as the last start argument, the dummy still reports its power as off (0) until
        // a tracking update arrives.
        radio.start(QStringLiteral("dummy"), 0, 0, true);
        radio.sendCustomCommand("\\get_powerstat\n");
        QVERIFY(replies.wait(5000));
        QCOMPARE(reply(replies), QStringLiteral("0"));
        // An update with -5 as its second argument is enough to have the radio switched on.
        radio.trackingDataSlot(0, -5, 437345000, 0, 0, {}, {});
        radio.sendCustomCommand("\\get_powerstat\n");
        QVERIFY(replies.wait(5000));
        QCOMPARE(reply(replies), QStringLiteral("1"));
    }

    void refusedCommandsAreOnlyLogged()
    {
        HamlibRadio radio(nullptr);
        QSignalSpy replies(&radio, &HamlibRadio::hamlibReply);
        QSignalSpy failed(&radio, &Radio::serialPortErrorSignal);
        radio.setModel(dummyModel);
        radio.start(QStringLiteral("dummy"), 0, 0, false);
        MessageCapture messages;
        // Neither command is valid for the dummy: the first is unknown and the second names no
        // real mode.
        radio.sendCustomCommand("bogus 1 2\n");
        radio.sendCustomCommand("M NOSUCHMODE 0\n");
        // The test waits on the reply to this valid command, so the two refused commands sent
        // before it have had their turn by then.
        radio.sendCustomCommand("f\n");
        QVERIFY(replies.wait(5000));
        // Each refusal leaves exactly one warning; neither raises serialPortErrorSignal nor stops
        // the radio.
        QCOMPARE(messages.warnings().filter("Hamlib refused the command").size(), 2);
        QCOMPARE(failed.count(), 0);
        QVERIFY(radio.isRunning());
    }

    void anUnknownModelDoesNotOpen()
    {
        HamlibRadio radio(nullptr);
        QSignalSpy failed(&radio, &Radio::serialPortErrorSignal);
        // No Hamlib model has this number, so opening fails and is reported through
        // serialPortErrorSignal.
        radio.setModel(999999);
        radio.start(QStringLiteral("dummy"), 0, 0, false);
        QVERIFY(failed.wait(5000));
    }

    void radioReachesRigctldOnLoopback()
    {
        HamlibDaemon rigctld(QStringLiteral(TARN_RIGCTLD));
        QVERIFY(rigctld.start());
        HamlibRadio radio(nullptr);
        QSignalSpy replies(&radio, &HamlibRadio::hamlibReply);
        QSignalSpy failed(&radio, &Radio::serialPortErrorSignal);
        radio.setModel(networkModel);
        // For the network model the daemon's address takes the place of the port name.
        radio.start(rigctld.address(), 0, 500, false);
        radio.trackingDataSlot(0, 30, 437340000, 0, 0, {}, {});
        radio.sendCustomCommand("f\n");
        QVERIFY(replies.wait(10000));
        // ask reads the frequency straight from the daemon. With 500 as the third start argument,
        // 437340000 ends up as 437339000, which is 1000 Hz below; after the restart with 0, the
        // offset is 1500 Hz.
        QCOMPARE(rigctld.ask("f"), QStringLiteral("437339000"));

        // The daemon goes away: the next command fails and stops the radio.
        rigctld.stop();
        radio.trackingDataSlot(0, 30, 437330000, 0, 0, {}, {});
        // The wait is long because the failure only surfaces once a command to the stopped daemon
        // fails.
        QVERIFY(failed.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(!radio.isRunning(), 5000);

        // It comes back, and a new start reaches it.
        QVERIFY(rigctld.start());
        radio.start(rigctld.address(), 0, 0, false);
        radio.trackingDataSlot(0, 30, 437320000, 0, 0, {}, {});
        // Retried for up to a minute while the radio reconnects: 437320000 becomes 437318500,
        // which is 1500 Hz below with 0 as the third start argument.
        QTRY_COMPARE_WITH_TIMEOUT(rigctld.ask("f"), QStringLiteral("437318500"), 60000);
        // The single report counted is the one from the daemon going away; the restart adds none.
        QCOMPARE(failed.count(), 1);
    }

    void rotatorReachesRotctldOnLoopback()
    {
        HamlibDaemon rotctld(QStringLiteral(TARN_ROTCTLD));
        QVERIFY(rotctld.start());
        HamlibRotator rotator(nullptr);
        QSignalSpy failed(&rotator, &Rotator::serialPortErrorSignal);
        rotator.setModel(networkModel);
        rotator.start(rotctld.address(), 0, 0, 90, -1, false, true);
        rotator.nextPassDataSlot({}, 0); // AOS long past: following at once
        // The position is sent as 31.8 and 12.4, and the daemon reports 31.00 12.00, so only whole
        // degrees reach it.
        rotator.trackingDataSlot(31.8, 12.4, 0, 0, 0, {}, {});
        // The dummy rotator turns towards the position it was sent.
        QTRY_COMPARE_WITH_TIMEOUT(rotctld.ask("p", 2), QStringLiteral("31.00 12.00"), 30000);
        QCOMPARE(failed.count(), 0);
    }

    void dummyRotatorTurnsToTheSatellite()
    {
        HamlibRotator rotator(nullptr);
        QSignalSpy replies(&rotator, &HamlibRotator::hamlibReply);
        QSignalSpy failed(&rotator, &Rotator::serialPortErrorSignal);
        rotator.setModel(dummyModel);
        rotator.start(QStringLiteral("dummy"), 0, 0, 90, -1, false, false);
        rotator.nextPassDataSlot({}, 0);
        // The position is sent as 5.4 and 3.2 and expected back as "5 3", in whole degrees.
        rotator.trackingDataSlot(5.4, 3.2, 0, 0, 0, {}, {});
        // Each poll sends p and waits for its reply. It returns an empty string on a timeout, so
        // QTRY keeps polling instead of failing on a stale reply.
        const auto position = [&] {
            rotator.sendCustomCommand("p\n");
            return replies.wait(5000) ? reply(replies) : QString();
        };
        // The dummy turns at a few degrees a second.
        QTRY_COMPARE_WITH_TIMEOUT(position(), QStringLiteral("5 3"), 20000);
        QCOMPARE(failed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(HamlibTest)
#include "tst_hamlib.moc"
