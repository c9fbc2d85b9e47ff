#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The station's time for everything that follows the satellite: the tracking loop, the rotator's
// wait for the next pass and the pacing of the radio and rotator commands. Normally the wall
// clock. A simulated clock starts at a chosen time and runs a chosen number of times faster, and
// every timer of those objects is shortened alike, so that a whole pass runs in seconds with the
// same commands in the same order. Copies share the start and read the same time.
class StationClock
{
public:
    StationClock() = default; // the wall clock

    // Starts now at startMs (Unix milliseconds) and runs speed times faster than the wall clock.
    static StationClock simulated(qint64 startMs, double speed);

    // Unix milliseconds.
    qint64 nowMs() const;
    // The wall-clock interval of a timer that is to last stationMs on this clock, within
    // 0..INT_MAX ms; at least 1 ms when stationMs is positive.
    int timerMs(qint64 stationMs) const;
    double speed() const { return m_speed; }

private:
    double m_speed = 1;
    qint64 m_startMs = 0;
    QElapsedTimer m_sinceStart; // not started for the wall clock
};
