/*
 * Searches one satellite's passes over one station by repeated looks. Each step goes through
 * computeAt, which builds the orbit model lazily from m_set, propagates to the day number and
 * keeps the observation in m_look. The searches read m_look after every step, and passes also
 * reads the azimuth and elevation left by findAos, refineMaximum and findLos. loadElements,
 * satelliteStatus and passAzimuths drop the model so the next look rebuilds it. stepTo counts each
 * search's steps and latches m_searchFailed.
 */
#include "passpredictor.h"

#include <cmath>

using namespace OrbitConstants;

namespace {

constexpr double horizonToleranceDeg = 0.03;
constexpr double geostationaryMeanMotion = 1.0027; // rev/day
constexpr double geostationaryTolerance = 0.0002;  // rev/day
constexpr double afterLosStepDays = 1.0 / 1440.0;
constexpr int maximumRefinements = 60;

// Day number of (month, day, two-digit year), months 1-12.
double dayNumberOfDate(int month, double day, int year)
{
    // January and February count as months 13 and 14 of the previous year. Years below 57 get 100
    // added so that the 2000s follow 1999. Month 1, day 0, year 80 gives −366 − 19 + 4 − 16 + 0 +
    // 390 + 7 = 0, which is 0 January 1980 (day zero).
    if (month < 3) {
        year -= 1;
        month += 12;
    }
    if (year < 57)
        year += 100;
    const double y = year, m = month;
    return std::floor(365.25 * (y - 80)) - std::floor(19 + y / 100) + std::floor(4.75 + y / 400) -
           16 + day + 30 * m + std::floor(0.6 * m - 0.3);
}

} // namespace

PassPredictor::PassPredictor() = default;
PassPredictor::~PassPredictor() = default;

void PassPredictor::setObserver(double latitudeDeg, double longitudeWestDeg, int altitudeMetres)
{
    m_site = observerFromStation(latitudeDeg, longitudeWestDeg, altitudeMetres);
}

void PassPredictor::loadElements(const ElementSet &set)
{
    m_set = set;
    // Dropping the model makes the next look rebuild it from the new set, together with its epoch.
    m_model.reset();
    m_searchFailed = false;
}

int PassPredictor::satelliteStatus(double now)
{
    m_model.reset();
    if (decayedAt(now))
        return satelliteDecayed;
    return aosPossible() ? satelliteMayRise : satelliteNeverVisible;
}

void PassPredictor::computeAt(double dayNumber)
{
    if (!m_model) {
        const OrbitalElements elements = prepareElements(m_set);
        m_model = makeOrbitModel(elements);
        // The epoch Julian date is refreshed together with the model, because minutesSinceEpoch
        // depends on both.
        m_epochJulianDate = epochJulianDate(elements);
    }
    const double julianDate = dayNumber + julianDateOfDayZero;
    const double minutesSinceEpoch = (julianDate - m_epochJulianDate) * minutesPerDay;
    m_look = observe(m_site, m_model->propagate(minutesSinceEpoch), julianDate);
}

int PassPredictor::roundedAzimuth() const
{
    return static_cast<int>(std::rint(m_look.azimuthDeg));
}

int PassPredictor::roundedElevation() const
{
    return static_cast<int>(std::rint(m_look.elevationDeg));
}

bool PassPredictor::aosPossible() const
{
    // A zero mean motion would make the period, and so the log below, infinite.
    if (m_set.meanMotion == 0)
        return false;
    // Retrograde inclinations are folded, since the ground track then reaches at most 180° − i in
    // latitude.
    const double inclination =
        m_set.inclinationDeg >= 90 ? 180 - m_set.inclinationDeg : m_set.inclinationDeg;
    const double semiMajorAxisKm =
        331.25 * std::exp(std::log(minutesPerDay / m_set.meanMotion) * 2.0 / 3.0);
    const double apogeeKm = semiMajorAxisKm * (1 + m_set.eccentricity) - earthRadiusKm;
    // The satellite can rise when the highest latitude of the ground track, plus the earth-central
    // angle of the horizon seen from apogee, exceeds the station's absolute latitude.
    return std::acos(earthRadiusKm / (apogeeKm + earthRadiusKm)) + inclination * degree >
           std::fabs(m_site.latitude);
}

bool PassPredictor::geostationary() const
{
    return std::fabs(m_set.meanMotion - geostationaryMeanMotion) < geostationaryTolerance;
}

bool PassPredictor::decayedAt(double dayNumber) const
{
    // Without a mean-motion derivative, no decay is estimated.
    if (m_set.meanMotionDot == 0)
        return false;
    // dayNumberOfDate(1, 0, yy) is 0 January of the epoch year, so adding the epoch day gives the
    // epoch as a day number.
    const double epochDay = dayNumberOfDate(1, 0, m_set.epochYear) + m_set.epochDay;
    return epochDay + (16.666666 - m_set.meanMotion) / (10 * std::fabs(m_set.meanMotionDot)) <
           dayNumber;
}

bool PassPredictor::stepTo(double dayNumber, int &steps)
{
    computeAt(dayNumber);
    // A look counts only when it is finite and not below the ellipsoid. The step counter grows
    // only for such looks, and passing searchStepLimit fails the search as well.
    const bool finite = std::isfinite(m_look.elevationDeg) && std::isfinite(m_look.azimuthDeg) &&
                        std::isfinite(m_look.altitudeKm) && m_look.altitudeKm >= 0;
    if (finite && ++steps <= searchStepLimit)
        return true;
    m_searchFailed = true;
    return false;
}

double PassPredictor::findAos(double from)
{
    if (!aosPossible() || geostationary() || decayedAt(from))
        return 0;
    double d = from;
    int steps = 0;
    if (!stepTo(d, steps))
        return 0;
    // Below the horizon the coarse step moves forward in time.
    while (m_look.elevationDeg < -1) {
        // Below −1° the bracket is negative, and the altitude is never negative after stepTo, so d
        // always moves forward.
        d -= 0.00035 * (m_look.elevationDeg * (m_look.altitudeKm / 8400 + 0.46) - 2);
        if (!stepTo(d, steps))
            return 0;
    }
    // Positive elevation steps back and negative steps forward. Started during a pass, this walks
    // back to that pass's AOS.
    while (std::fabs(m_look.elevationDeg) >= horizonToleranceDeg) {
        d -= m_look.elevationDeg * std::sqrt(m_look.altitudeKm) / 530000;
        if (!stepTo(d, steps))
            return 0;
    }
    return d;
}

double PassPredictor::findLos(double from)
{
    if (geostationary() || !aosPossible() || decayedAt(from))
        return 0;
    double d = from;
    int steps = 0;
    if (!stepTo(d, steps))
        return 0;
    do {
        // The do-while takes at least one step. Positive elevation moves forward, so starting at
        // the maximum converges on the following horizon crossing.
        d += m_look.elevationDeg * std::sqrt(m_look.altitudeKm) / 502500;
        if (!stepTo(d, steps))
            return 0;
    } while (std::fabs(m_look.elevationDeg) >= horizonToleranceDeg);
    return d;
}

bool PassPredictor::passWalk(double &dayNumber, int &steps)
{
    dayNumber +=
        std::cos((m_look.elevationDeg - 1) * degree) * std::sqrt(m_look.altitudeKm) / 25000;
    return stepTo(dayNumber, steps);
}

std::vector<int> PassPredictor::passAzimuths(double now)
{
    // The model is prepared afresh; an orbit that cannot rise here is not looked at.
    m_model.reset();
    if (!aosPossible() || geostationary() || decayedAt(now))
        return {};
    double d = findAos(now);
    if (d == 0 || roundedElevation() < 0)
        return {};
    std::vector<int> azimuths;
    int steps = 0;
    do {
        azimuths.push_back(roundedAzimuth());
        if (!passWalk(d, steps))
            return {};
    } while (roundedElevation() >= 0);
    return azimuths;
}

double PassPredictor::refineMaximum(double around, double halfWidth)
{
    // The elevation has one maximum in the interval: narrow it by thirds.
    double low = around - halfWidth, high = around + halfWidth;
    // Each round keeps two thirds of the interval. Sixty rounds leave about (2/3)^60 ≈ 2.7e-11 of
    // the width.
    for (int i = 0; i < maximumRefinements; i++) {
        const double left = low + (high - low) / 3, right = high - (high - low) / 3;
        computeAt(left);
        const double leftElevation = m_look.elevationDeg;
        computeAt(right);
        if (leftElevation < m_look.elevationDeg)
            low = left;
        else
            high = right;
    }
    const double best = (low + high) / 2;
    // The final look at the returned time leaves m_look there for the caller.
    computeAt(best);
    return best;
}

std::vector<Pass> PassPredictor::passes(double from, int count, double days)
{
    std::vector<Pass> found;
    double d = from;
    while (static_cast<int>(found.size()) < count) {
        Pass pass;
        pass.aos = findAos(d);
        if (pass.aos == 0 || pass.aos > from + days)
            break;
        // m_look still holds the look that findAos ended on.
        pass.aosAzimuthDeg = m_look.azimuthDeg;

        // Walk across the pass to its highest sample, then refine between the neighbours.
        double t = pass.aos, best = pass.aos, bestElevation = m_look.elevationDeg, step = 0;
        int steps = 0;
        do {
            const double before = t;
            if (!passWalk(t, steps))
                return found;
            if (m_look.elevationDeg > bestElevation) {
                bestElevation = m_look.elevationDeg;
                best = t;
                step = t - before;
            }
        } while (m_look.elevationDeg >= 0);
        pass.maxElevationTime = step > 0 ? refineMaximum(best, step) : best;
        pass.maxElevationDeg = m_look.elevationDeg;

        // Searching from the maximum means elevation is positive at the start, so findLos moves
        // forward.
        pass.los = findLos(pass.maxElevationTime);
        if (pass.los == 0 || pass.los < pass.aos)
            break;
        pass.losAzimuthDeg = m_look.azimuthDeg;
        // A pass in progress has its AOS before from and is still kept, because its LOS lies after
        // from.
        if (pass.los >= from)
            found.push_back(pass);

        // Leave the horizon behind before looking for the next AOS.
        d = pass.los;
        steps = 0;
        do {
            d += afterLosStepDays;
            if (!stepTo(d, steps))
                return found;
        } while (m_look.elevationDeg >= -1);
    }
    return found;
}

std::vector<SkyPoint> PassPredictor::track(double aos, double los, int count)
{
    std::vector<SkyPoint> points;
    for (int i = 0; i < count; i++) {
        // With count == 1 the divisor is 1, giving a single look at aos. With count <= 0 the
        // result is empty.
        computeAt(aos + (los - aos) * i / (count > 1 ? count - 1 : 1));
        points.push_back({m_look.azimuthDeg, m_look.elevationDeg});
    }
    return points;
}
