/*
 * Keeps the current wait length between failures and doubles it on each startAfterFailure, capped
 * at the limit, until reset sets it back to zero.
 */
#include "retrytimer.h"

#include <algorithm>

RetryTimer::RetryTimer(int firstWaitMs, int waitLimitMs, QObject *parent)
    : QObject(parent), m_firstWaitMs(firstWaitMs), m_waitLimitMs(waitLimitMs)
{
    m_timer.setSingleShot(true);
    // Precise: a wait of minutes should not end seconds late.
    m_timer.setTimerType(Qt::PreciseTimer);
    // isWaiting is already false when waitingChanged and due are emitted.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        emit waitingChanged();
        emit due();
    });
}

void RetryTimer::setWaits(int firstWaitMs, int waitLimitMs)
{
    m_firstWaitMs = firstWaitMs;
    m_waitLimitMs = waitLimitMs;
}

void RetryTimer::startAfterFailure()
{
    // Doubling is done in 64 bits so the wait cannot overflow before the cap. With 1000 and 8000,
    // the waits are 1000, 2000, 4000, 8000, 8000.
    const qint64 next = m_currentWaitMs == 0 ? m_firstWaitMs : 2 * qint64(m_currentWaitMs);
    m_currentWaitMs = static_cast<int>(std::min<qint64>(next, m_waitLimitMs));
    m_dueAt = QDateTime::currentDateTimeUtc().addMSecs(m_currentWaitMs);
    m_timer.start(m_currentWaitMs);
    emit waitingChanged();
}

void RetryTimer::reset()
{
    m_currentWaitMs = 0;
    // Nothing is signalled when no wait was running.
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit waitingChanged();
}
