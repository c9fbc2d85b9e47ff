#pragma once

#include "stationclock.h"

#include <condition_variable>
#include <mutex>

// Holds a replay to the station clock: the thread that plays the recording waits, after each
// stretch, until the clock has reached the end of what it has played, so that the recording goes
// by at the clock's pace (real time, or the clock's speed) and tracking, which reads the same
// clock, sees the recording's own time. A replay that has fallen behind the clock does not wait.
class ReplayPacer
{
public:
    // startMs: the clock's time (Unix ms) of the recording's first sample.
    ReplayPacer(StationClock clock, qint64 startMs);

    // Waits until the clock reads the start plus samples / samplesPerSecond; false, at once,
    // after cancel().
    bool waitUntilPlayed(qint64 samples, qint64 samplesPerSecond);
    // Ends the wait under way and every later one.
    void cancel();

private:
    StationClock m_clock;
    qint64 m_startMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_cancelled = false;
};
