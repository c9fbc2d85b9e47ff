#pragma once
// PassPredictor: one satellite and one ground station; looks at the satellite at a time and
// searches the times of acquisition (AOS) and loss of signal (LOS). Plain C++.
//
// Time is a day number: days since 1979-12-31 00:00:00 UTC (Julian date - 2444238.5). Every
// search takes at most searchStepLimit steps and stops at a step that gives no finite position;
// it then returns 0 and searchFailed() tells so until the next element set.

#include "elementset.h"
#include "observer.h"
#include "orbitmodel.h"

#include <memory>
#include <vector>

// A day number plus this is days since 1970-01-01 00:00 UTC.
constexpr double unixEpochDayOffset = 3651.0;
constexpr double julianDateOfDayZero = 2444238.5;
constexpr int searchStepLimit = 10000;

// satelliteStatus() answers.
constexpr int satelliteDecayed = -1;
constexpr int satelliteMayRise = 0;
constexpr int satelliteNeverVisible = -2;

// One pass above the station's horizon.
struct Pass
{
    double aos = 0; // day numbers
    double los = 0;
    double maxElevationTime = 0;
    double aosAzimuthDeg = 0;
    double losAzimuthDeg = 0;
    double maxElevationDeg = 0;
};

// The satellite's direction at one time.
struct SkyPoint
{
    double azimuthDeg;
    double elevationDeg;
};

class PassPredictor
{
public:
    PassPredictor();
    ~PassPredictor();

    void setObserver(double latitudeDeg, double longitudeWestDeg, int altitudeMetres);
    // Replaces the element set; the model is initialised again at the next step.
    void loadElements(const ElementSet &set);
    const ElementSet &elements() const { return m_set; }

    // Prepares the model afresh; satelliteDecayed when the satellite has decayed at now (tested
    // first), satelliteNeverVisible when it can never rise above this station's horizon, else
    // satelliteMayRise.
    int satelliteStatus(double now);

    // One propagation and observation; the results stay in lastLook().
    void computeAt(double dayNumber);
    const Observation &lastLook() const { return m_look; }
    // The last look's azimuth and elevation rounded to whole degrees.
    int roundedAzimuth() const;
    int roundedElevation() const;

    // The AOS at or after from (or of the pass in progress), 0 when no search is made or it
    // fails.
    double findAos(double from);
    // The LOS of the pass in progress (or of the last pass), 0 likewise.
    double findLos(double from);

    // The rounded azimuths of the next pass (or the one in progress) from its AOS, one per
    // pass-walk step; empty when no pass comes.
    std::vector<int> passAzimuths(double now);

    // Up to count passes whose LOS comes after from (the pass in progress first) and whose AOS
    // lies within days of from.
    std::vector<Pass> passes(double from, int count, double days);

    // count looks evenly spread from aos to los.
    std::vector<SkyPoint> track(double aos, double los, int count);

    bool aosPossible() const;
    bool geostationary() const;
    bool decayedAt(double dayNumber) const;
    bool searchFailed() const { return m_searchFailed; }

private:
    // One search step: a look at dayNumber; false (and the search failed) when it gave no
    // finite position or the search has used up its steps.
    bool stepTo(double dayNumber, int &steps);
    // The step that crosses a pass, shorter where the satellite stands high.
    bool passWalk(double &dayNumber, int &steps);
    double refineMaximum(double around, double halfWidth);

    ElementSet m_set;
    ObserverSite m_site;
    std::unique_ptr<OrbitModel> m_model; // null until the next step prepares it
    double m_epochJulianDate = 0;
    Observation m_look;
    bool m_searchFailed = false;
};
