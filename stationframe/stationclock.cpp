/*
 * Reads the wall clock unless the clock is simulated. A simulated clock adds the monotonic time
 * elapsed since its start, multiplied by speed, to its start time, and timerMs divides by speed in
 * the other direction.
 */
#include "stationclock.h"

#include <QDateTime>

#include <algorithm>
#include <climits>
#include <cmath>

StationClock StationClock::simulated(qint64 startMs, double speed)
{
    StationClock clock;
    // A speed of zero or below, or NaN, falls back to 1.
    clock.m_speed = speed > 0 ? speed : 1;
    clock.m_startMs = startMs;
    clock.m_sinceStart.start();
    return clock;
}

qint64 StationClock::nowMs() const
{
    if (!m_sinceStart.isValid())
        return QDateTime::currentMSecsSinceEpoch();
    // For example, at speed 10 with 2000 ms elapsed, the result is startMs + 20000.
    return m_startMs + std::llround(static_cast<double>(m_sinceStart.nsecsElapsed()) / 1e6 * m_speed);
}

int StationClock::timerMs(qint64 stationMs) const
{
    if (stationMs <= 0)
        return 0;
    // At speed 60, 60000 station ms gives 1000 wall ms. 10 station ms rounds to 0, which max
    // raises to 1.
    const double wallMs = std::max(1.0, std::round(static_cast<double>(stationMs) / m_speed));
    return static_cast<int>(std::min(wallMs, static_cast<double>(INT_MAX)));
}
