/*
 * Blocks the playing thread until the station clock reaches the due time of what has been played,
 * on a condition variable that cancel() wakes.
 */
#include "replaypacer.h"

#include <chrono>

ReplayPacer::ReplayPacer(StationClock clock, qint64 startMs)
    : m_clock(std::move(clock)), m_startMs(startMs)
{
}

bool ReplayPacer::waitUntilPlayed(qint64 samples, qint64 samplesPerSecond)
{
    // Multiplied before dividing so that part-second counts keep their milliseconds: a start of
    // 1000 and 125000 samples at 250000/s gives 1500.
    const qint64 dueMs = m_startMs + samples * 1000 / samplesPerSecond;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_cancelled)
            return false;
        const qint64 aheadMs = dueMs - m_clock.nowMs();
        if (aheadMs <= 0)
            return true;
        // The loop checks cancellation and the clock again after every wake, timed or not.
        m_wake.wait_for(lock, std::chrono::milliseconds(m_clock.timerMs(aheadMs)));
    }
}

void ReplayPacer::cancel()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_wake.notify_all();
}
