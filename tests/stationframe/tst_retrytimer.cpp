// The retry pacing that the upload client and the ground-station link share: each failure waits
// twice as long as the last, up to the limit, and a success starts again from the first wait.

#include "retrytimer.h"

#include <QSignalSpy>
#include <QtTest>

class RetryTimerTest : public QObject
{
    Q_OBJECT

private slots:
    void waitsDoubleUpToTheLimitAndStartOverAfterAReset()
    {
        RetryTimer retry(30000, 600000);
        QCOMPARE(retry.currentWaitMs(), 0);
        QVERIFY(!retry.isWaiting());
        QVERIFY(!retry.dueAt().isValid());
        QList<int> waits;
        for (int failure = 0; failure < 7; ++failure) {
            retry.startAfterFailure();
            waits << retry.currentWaitMs();
        }
        QCOMPARE(waits, (QList<int>{30000, 60000, 120000, 240000, 480000, 600000, 600000}));
        retry.reset();
        QVERIFY(!retry.isWaiting());
        retry.startAfterFailure();
        QCOMPARE(retry.currentWaitMs(), 30000);
    }

    void aLimitBelowTwiceTheWaitIsKept()
    {
        RetryTimer retry(5000, 7000);
        retry.startAfterFailure();
        retry.startAfterFailure();
        QCOMPARE(retry.currentWaitMs(), 7000);
    }

    void dueComesAfterTheWaitAndEndsIt()
    {
        RetryTimer retry(50, 1000);
        QSignalSpy due(&retry, &RetryTimer::due);
        QSignalSpy waiting(&retry, &RetryTimer::waitingChanged);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        retry.startAfterFailure();
        QVERIFY(retry.isWaiting());
        QVERIFY(retry.dueAt() >= before.addMSecs(50));
        QVERIFY(due.wait(10000));
        QCOMPARE(due.count(), 1);
        QVERIFY(!retry.isWaiting());
        QVERIFY(!retry.dueAt().isValid());
        QCOMPARE(waiting.count(), 2); // started, ended
        // The count of failures stays until a reset: the next wait is twice as long.
        retry.startAfterFailure();
        QCOMPARE(retry.currentWaitMs(), 100);
    }

    void aResetStopsTheWaitWithoutDue()
    {
        RetryTimer retry(100, 1000);
        QSignalSpy due(&retry, &RetryTimer::due);
        QSignalSpy waiting(&retry, &RetryTimer::waitingChanged);
        retry.startAfterFailure();
        retry.reset();
        QCOMPARE(waiting.count(), 2);
        QVERIFY(!due.wait(500));
        QCOMPARE(retry.currentWaitMs(), 0);
    }
};

QTEST_GUILESS_MAIN(RetryTimerTest)
#include "tst_retrytimer.moc"
