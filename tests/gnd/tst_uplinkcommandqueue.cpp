// The uplink command queue: time order, repeats, display lines and the serials commands go up
// under.

#include "uplinkcommandqueue.h"

#include <QtTest>

namespace {

// A fixed UTC "now" at 08:00. at() gives whole hours on the same day, so at(7) is before it and
// at(9) after it.
const QDateTime now(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);

QDateTime at(int hour)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, 0), Qt::UTC);
}

// 22 bytes of one letter, so payloads can be told apart by their letter.
QByteArray payload(char tag)
{
    return QByteArray(22, tag);
}

} // namespace

class UplinkCommandQueueTest : public QObject
{
    Q_OBJECT

private slots:
    // Sorted by send time, and ties go in the order added: A and C both at 10 stay A, C, while B
    // at 9 comes first. Each line is "description (xcount) @time".
    void entriesAreOrderedBySendTimeThenArrival()
    {
        UplinkCommandQueue queue;
        queue.add(1, payload('A'), "A", at(10), now);
        queue.add(1, payload('B'), "B", at(9), now);
        queue.add(1, payload('C'), "C", at(10), now);
        QCOMPARE(queue.displayLines(),
                 (QStringList{"B (x1) @2024-05-01T09:00:00Z", "A (x1) @2024-05-01T10:00:00Z",
                              "C (x1) @2024-05-01T10:00:00Z"}));
        const QDateTime later = at(11);
        for (const char *expected : {"B", "A", "C"})
            QCOMPARE(queue.takeDue(later)->description, QString::fromLatin1(expected));
        QVERIFY(queue.isEmpty());
    }

    void commandIsTakenOnlyOnceItsTimeHasCome()
    {
        UplinkCommandQueue queue;
        queue.add(1, payload('A'), "A", at(10), now);
        // At 9 the command is not yet due. At exactly 10 it is due, so the due time is inclusive.
        QVERIFY(!queue.takeDue(at(9)));
        const std::optional<DueUplinkCommand> due = queue.takeDue(at(10));
        QVERIFY(due);
        QCOMPARE(due->payload, payload('A'));
        QCOMPARE(due->serial, quint16(1));
    }

    void pastOrPresentTimeReadsAsap_data()
    {
        QTest::addColumn<QDateTime>("sendTime");
        QTest::newRow("past") << at(7);
        QTest::newRow("now") << now;
    }

    // A send time not after now reads "@ASAP", with the count of repeats left.
    void pastOrPresentTimeReadsAsap()
    {
        QFETCH(QDateTime, sendTime);
        UplinkCommandQueue queue;
        queue.add(2, payload('P'), "Ping", sendTime, now);
        QCOMPARE(queue.displayLines(), QStringList{"Ping (x2) @ASAP"});
    }

    // Zero repeats add no entry, not even an empty one.
    void zeroRepeatsAddNothing()
    {
        UplinkCommandQueue queue;
        queue.add(0, payload('A'), "A", now, now);
        QVERIFY(queue.isEmpty());
        QVERIFY(queue.displayLines().isEmpty());
    }

    void repeatsShareOneSerialAndCountDown()
    {
        UplinkCommandQueue queue;
        queue.add(3, payload('A'), "Ping", at(7), now);
        // Each take lowers the count by one and keeps serial 1, until the third take empties the
        // queue.
        const QStringList linesAfterEachTake[] = {{"Ping (x2) @ASAP"}, {"Ping (x1) @ASAP"}, {}};
        for (const QStringList &lines : linesAfterEachTake) {
            const std::optional<DueUplinkCommand> due = queue.takeDue(now);
            QVERIFY(due);
            QCOMPARE(due->serial, quint16(1));
            QCOMPARE(due->payload, payload('A'));
            QCOMPARE(queue.displayLines(), lines);
        }
        QVERIFY(queue.isEmpty());
        QVERIFY(!queue.takeDue(now));
    }

    void serialFollowsSetSerialAndChangesWithTheDescription()
    {
        // After setSerial(41) the next new command gets 42. Adding the same description again
        // gives 42 again, and a new description gives 43.
        UplinkCommandQueue queue;
        queue.setSerial(41);
        queue.add(1, payload('A'), "Ping", now, now);
        queue.add(1, payload('A'), "Ping", now, now);
        queue.add(1, payload('B'), "Reset COM", now, now);
        QCOMPARE(queue.takeDue(now)->serial, quint16(42));
        QCOMPARE(queue.takeDue(now)->serial, quint16(42));
        QCOMPARE(queue.takeDue(now)->serial, quint16(43));

        // After setSerial the same command counts as a new one.
        queue.setSerial(7);
        queue.add(1, payload('B'), "Reset COM", now, now);
        QCOMPARE(queue.takeDue(now)->serial, quint16(8));
    }

    void serialWrapsAround()
    {
        UplinkCommandQueue queue;
        // 65535 + 1 wraps to 0 as a quint16.
        queue.setSerial(65535);
        queue.add(1, payload('A'), "Ping", now, now);
        QCOMPARE(queue.takeDue(now)->serial, quint16(0));
    }

    void clearEmptiesButKeepsTheSerial()
    {
        UplinkCommandQueue queue;
        queue.add(1, payload('A'), "Ping", now, now);
        QCOMPARE(queue.takeDue(now)->serial, quint16(1));
        queue.add(1, payload('A'), "Ping", now, now);
        queue.clear();
        QVERIFY(queue.isEmpty());
        QVERIFY(queue.displayLines().isEmpty());
        // Clearing keeps the last serial handed out, 1, but forgets the description, so "Ping"
        // added again gets serial 2.
        QCOMPARE(queue.serial(), quint16(1));
        // The last description is forgotten: the same command takes the next serial.
        queue.add(1, payload('A'), "Ping", now, now);
        QCOMPARE(queue.takeDue(now)->serial, quint16(2));
    }
};

QTEST_GUILESS_MAIN(UplinkCommandQueueTest)
#include "tst_uplinkcommandqueue.moc"
