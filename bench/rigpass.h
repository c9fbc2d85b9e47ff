#pragma once
// A high pass of the TARN-1 downlink over the default station, for the radio and rotator
// measurements: a fixed element set and the first pass after its epoch that culminates above a
// given elevation, a tracking controller following it on a clock that starts at a chosen time,
// and the ideal Doppler-corrected downlink at any instant, from the same orbit code.

#include "elementlines.h"
#include "orbitpredictor.h"
#include "predictercontroller.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

// Runs the event loop, sleeping between events, until done() holds (looked at every 50 ms) or
// timeoutMs have passed (never with -1); returns done().
bool runEventsUntil(const std::function<bool()> &done, qint64 timeoutMs);

// Unix milliseconds of an orbit day number.
qint64 msOfDay(double dayNumber);

struct HighPass
{
    OrbitShape shape;
    qint64 aosMs = 0;
    qint64 tcaMs = 0;
    qint64 losMs = 0;
    double maxElevationDeg = 0;
};

// The first pass within ten days of the fixed epoch whose highest point is at least
// minElevationDeg; aosMs stays 0 when there is none.
HighPass findHighPass(double minElevationDeg);

// The tracking controller on shape's element set, its clock starting at startMs and running
// speed times faster than the wall clock.
class PassTracking
{
public:
    PassTracking(const OrbitShape &shape, qint64 startMs, double speed);

    PredicterController &controller() { return *m_controller; }
    const StationClock &clock() const { return m_controller->clock(); }
    // Loads the element set and waits until the loop runs; false when it does not start.
    bool start();

private:
    QTemporaryDir m_tleDir;
    std::unique_ptr<PredicterController> m_controller;
};

// What the tracking loop computes for the downlink, at any instant rather than once a second.
class IdealDownlink
{
public:
    explicit IdealDownlink(const OrbitShape &shape);

    TrackingData at(qint64 ms);

private:
    qint64 m_atMs = 0;
    OrbitPredictor m_predictor;
};
