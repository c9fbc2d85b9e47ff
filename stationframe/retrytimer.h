#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

// Paces the retries of a peer that keeps failing: after the first failure it waits firstWaitMs,
// after each further one twice the last wait, at most waitLimitMs; a success (reset) starts again
// from the first wait. It only keeps time: its owner decides what a failure is and what to do
// when a wait is over (due).
class RetryTimer : public QObject
{
    Q_OBJECT
public:
    RetryTimer(int firstWaitMs, int waitLimitMs, QObject *parent = nullptr);

    // Takes effect from the next wait after a reset.
    void setWaits(int firstWaitMs, int waitLimitMs);
    int firstWaitMs() const { return m_firstWaitMs; }
    int waitLimitMs() const { return m_waitLimitMs; }

    // One more failure: starts the next wait (a running one is replaced).
    void startAfterFailure();
    // The peer works again: a running wait stops and the next one is the first.
    void reset();

    bool isWaiting() const { return m_timer.isActive(); }
    // When the running wait ends (UTC); invalid while none runs.
    QDateTime dueAt() const { return isWaiting() ? m_dueAt : QDateTime(); }
    // The length of the running or last wait; 0 after a reset.
    int currentWaitMs() const { return m_currentWaitMs; }

signals:
    void due();
    // A wait started, ended or stopped.
    void waitingChanged();

private:
    int m_firstWaitMs;
    int m_waitLimitMs;
    int m_currentWaitMs = 0;
    QDateTime m_dueAt;
    QTimer m_timer{this};
};
