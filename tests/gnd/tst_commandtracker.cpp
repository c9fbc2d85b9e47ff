// The command tracker: rows of sent commands, newest first, their acknowledgements and the room
// kept for 50 rows; checked by Qt's model tester throughout.

#include "commandtracker.h"
#include "messagecapture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Each serial gets its own text, "Ping 2" for serial 2, so a row's commandString shows which
// command was written into it.
QString commandText(int id)
{
    return QStringLiteral("Ping %1").arg(id);
}

// A fixed UTC moment plus id seconds, written in ISO form, so each serial has its own sent time
// and a later serial always has a later time.
QString sentAt(int id)
{
    return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC).addSecs(id).toString(Qt::ISODate);
}

// Sends commands with the serials first .. last (the last ends on top).
void send(CommandTracker &tracker, int first, int last)
{
    for (int id = first; id <= last; ++id)
        tracker.newCommandSent(static_cast<uint16_t>(id), commandText(id), sentAt(id));
}

// Looks the role number up by its name through roleNames(), so the tests read rows by role name. A
// name that is not there gives QHash's default key 0, which is Qt::DisplayRole, and the model
// returns an invalid value for that role.
QVariant value(const CommandTracker &tracker, int row, const char *roleName)
{
    return tracker.data(tracker.index(row), tracker.roleNames().key(roleName));
}

// Reads the uplinkId of each row from the top down, so a tracker that was sent 1, 2, 3 gives {3,
// 2, 1}.
QList<int> serials(const CommandTracker &tracker)
{
    QList<int> ids;
    for (int row = 0; row < tracker.rowCount(); ++row)
        ids << value(tracker, row, "uplinkId").toInt();
    return ids;
}

} // namespace

class CommandTrackerTest : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the five role numbers as Qt::UserRole + 1 .. + 5 in this order. value() finds roles
    // only by these names.
    void rolesAreTheFirstUserRolesByName()
    {
        CommandTracker tracker;
        const QHash<int, QByteArray> expected{{Qt::UserRole + 1, "uplinkId"},
                                              {Qt::UserRole + 2, "commandString"},
                                              {Qt::UserRole + 3, "sentTimeString"},
                                              {Qt::UserRole + 4, "acknowledged"},
                                              {Qt::UserRole + 5, "acknowledgedTimeString"}};
        QCOMPARE(tracker.roleNames(), expected);
    }

    void sentCommandGoesOnTopUnacknowledged()
    {
        CommandTracker tracker;
        // While it lives, the tester checks every insert, remove and dataChanged signal the
        // tracker emits against its rows. A wrong row count or index during a push or a drop fails
        // the test right there.
        QAbstractItemModelTester tester(&tracker);
        send(tracker, 1, 2);
        QCOMPARE(serials(tracker), (QList<int>{2, 1}));
        QCOMPARE(value(tracker, 0, "commandString").toString(), commandText(2));
        QCOMPARE(value(tracker, 0, "sentTimeString").toString(), sentAt(2));
        QCOMPARE(value(tracker, 0, "acknowledged").toBool(), false);
        QCOMPARE(value(tracker, 0, "acknowledgedTimeString").toString(), QString());
        // The model answers only its named roles, so the display role is empty.
        QVERIFY(!tracker.data(tracker.index(0), Qt::DisplayRole).isValid());
        // A flat list: no row has child rows.
        QCOMPARE(tracker.rowCount(tracker.index(0)), 0);
    }

    void acknowledgementMarksItsRowOnce()
    {
        CommandTracker tracker;
        QAbstractItemModelTester tester(&tracker);
        send(tracker, 1, 3);
        // The spy is made after the sends, so it counts only the acknowledgement's signals.
        QSignalSpy changed(&tracker, &CommandTracker::dataChanged);
        tracker.newCommandAcknowledged(2, "2024-05-01T12:10:00Z");
        QCOMPARE(changed.size(), 1);
        // Serial 2 of three sent sits at row 1, because rows go newest first: 3, 2, 1. The single
        // dataChanged names that row.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(value(tracker, 1, "acknowledged").toBool(), true);
        QCOMPARE(value(tracker, 1, "acknowledgedTimeString").toString(),
                 QStringLiteral("2024-05-01T12:10:00Z"));

        // A second acknowledgement, or one of an unknown serial, changes nothing.
        tracker.newCommandAcknowledged(2, "2024-05-01T12:20:00Z");
        // Serial 99 was never sent, so no row changes.
        tracker.newCommandAcknowledged(99, "2024-05-01T12:20:00Z");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(value(tracker, 1, "acknowledgedTimeString").toString(),
                 QStringLiteral("2024-05-01T12:10:00Z"));
    }

    void sendingASerialAgainRewritesItsRow()
    {
        CommandTracker tracker;
        QAbstractItemModelTester tester(&tracker);
        send(tracker, 1, 3);
        tracker.newCommandAcknowledged(2, "2024-05-01T12:10:00Z");
        // The capture starts after the setup, so only the warnings from the resend are counted.
        MessageCapture messages;
        QSignalSpy changed(&tracker, &CommandTracker::dataChanged);

        // Serial 2 is sent again while its row is acknowledged. The row keeps its place, as the
        // next check shows. Its text and time are replaced and its acknowledgement is cleared, all
        // with one dataChanged.
        tracker.newCommandSent(2, QStringLiteral("Reset COM"), sentAt(9));

        QCOMPARE(serials(tracker), (QList<int>{3, 2, 1}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(value(tracker, 1, "commandString").toString(), QStringLiteral("Reset COM"));
        QCOMPARE(value(tracker, 1, "sentTimeString").toString(), sentAt(9));
        QCOMPARE(value(tracker, 1, "acknowledged").toBool(), false);
        QCOMPARE(value(tracker, 1, "acknowledgedTimeString").toString(), QString());
        const QStringList warnings = messages.warnings();
        // The first warning says the row was already acknowledged. The second gives the old text
        // and the serial.
        QCOMPARE(warnings.size(), 2);
        QCOMPARE(warnings.at(0),
                 QStringLiteral("The command with this uplink ID has already been acknowledged"));
        QVERIFY2(warnings.at(1).startsWith(QStringLiteral("Different commandString: (old:")),
                 qPrintable(warnings.at(1)));
        QVERIFY(warnings.at(1).contains(commandText(2)));
        QVERIFY(warnings.at(1).endsWith(QStringLiteral("for the same uplinkID: 2")));
    }

    void fullTrackerDropsTheOldestRowWhenNoneIsAcknowledged()
    {
        CommandTracker tracker;
        QAbstractItemModelTester tester(&tracker);
        // Serials 1..50 fill the 50 rows. The 51st goes on top, and with no row acknowledged
        // serial 1, the bottom row, is dropped.
        send(tracker, 1, 50);
        send(tracker, 51, 51);
        QCOMPARE(tracker.rowCount(), 50);
        QCOMPARE(serials(tracker).first(), 51);
        QCOMPARE(serials(tracker).last(), 2);
    }

    void fullTrackerDropsTheOldestAcknowledgedRow()
    {
        CommandTracker tracker;
        QAbstractItemModelTester tester(&tracker);
        send(tracker, 1, 50);
        // Rows 3 and 40 from the top.
        tracker.newCommandAcknowledged(47, "2024-05-01T13:00:00Z");
        tracker.newCommandAcknowledged(10, "2024-05-01T13:00:00Z");
        send(tracker, 51, 51);
        // Serial 10 is the acknowledged row nearest the bottom, so it is the one dropped.
        // Acknowledged serial 47 and the unacknowledged serial 1 both stay.
        QList<int> expected;
        for (int id = 51; id >= 1; --id) {
            if (id != 10)
                expected << id;
        }
        QCOMPARE(serials(tracker), expected);
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(CommandTrackerTest)
#include "tst_commandtracker.moc"
