/*
 * Turns an inertial satellite state into what a ground station sees. observe first computes
 * Greenwich mean sidereal time and turns the station's ellipsoid position and rotation velocity
 * into the same inertial frame. It then differences the two states and projects the range onto the
 * station's south, east and up axes for azimuth, elevation and range rate. Last, subSatellitePoint
 * fills the latitude, longitude and altitude under the satellite using the same sidereal angle.
 */
#include "observer.h"

#include <cmath>

using namespace OrbitConstants;

namespace {

constexpr double julianDate2000 = 2451545.0;
constexpr double daysPerCentury = 36525.0;
constexpr double latitudeTolerance = 1e-10; // rad
constexpr int latitudeIterations = 100;

// Sub-satellite point: geodetic latitude by fixed-point iteration on the ellipsoid.
void subSatellitePoint(const StateVector &satellite, double gmst, Observation &look)
{
    const double x = satellite.position[0], y = satellite.position[1], z = satellite.position[2];
    // e2 is the ellipsoid's first eccentricity squared, f(2 − f).
    const double e2 = earthFlattening * (2 - earthFlattening);
    const double r = std::sqrt(x * x + y * y);
    // The geocentric latitude seeds the iteration. Each pass recomputes the curvature factor c at
    // the previous latitude and corrects the latitude with it.
    double latitude = std::atan2(z, r);
    double c = 1;
    for (int i = 0; i < latitudeIterations; i++) {
        const double previous = latitude;
        const double sinLatitude = std::sin(previous);
        c = 1 / std::sqrt(1 - e2 * sinLatitude * sinLatitude);
        latitude = std::atan2(z + earthRadiusKm * c * e2 * sinLatitude, r);
        // The negated >= test also ends the loop when the difference is NaN, so a non-finite
        // position leaves after one pass instead of running all iterations.
        if (!(std::fabs(latitude - previous) >= latitudeTolerance))
            break;
    }
    look.latitudeDeg = latitude / degree;
    look.longitudeDeg = wrapTwoPi(std::atan2(y, x) - gmst) / degree;
    look.altitudeKm = r / std::cos(latitude) - earthRadiusKm * c;
}

} // namespace

ObserverSite observerFromStation(double latitudeDeg, double longitudeWestDeg, int altitudeMetres)
{
    ObserverSite site;
    site.latitude = latitudeDeg * degree;
    // The West-positive input is negated into East-positive radians, so 75° West becomes −75°
    // here.
    site.longitude = -longitudeWestDeg * degree;
    site.altitudeKm = altitudeMetres / 1000.0;
    return site;
}

double greenwichSiderealAngle(double julianDate)
{
    // Julian dates begin at noon, so the fraction is counted from the preceding 0h UT. For
    // example, JD 2451545.0 (noon) gives fmod(2451545.5, 1) = 0.5.
    const double dayFraction = std::fmod(julianDate + 0.5, 1.0);
    // t is in Julian centuries from J2000 to that 0h UT. For JD 2451545.0 it is (2451544.5 −
    // 2451545) / 36525.
    const double t = (julianDate - dayFraction - julianDate2000) / daysPerCentury;
    double seconds = 24110.54841 + t * (8640184.812866 + t * (0.093104 - t * 6.2e-6));
    // Adds the sidereal seconds elapsed since 0h and reduces the sum to one day. fmod keeps the
    // sign of its argument, hence the correction below.
    seconds = std::fmod(seconds + secondsPerDay * siderealPerSolarDay * dayFraction, secondsPerDay);
    if (seconds < 0)
        seconds += secondsPerDay;
    return twoPi * seconds / secondsPerDay;
}

Observation observe(const ObserverSite &site, const StateVector &satellite, double julianDate)
{
    const double gmst = greenwichSiderealAngle(julianDate);
    // The local sidereal angle is the station's East longitude added to GMST.
    const double theta = wrapTwoPi(gmst + site.longitude);
    const double sinLat = std::sin(site.latitude), cosLat = std::cos(site.latitude);
    const double sinTheta = std::sin(theta), cosTheta = std::cos(theta);

    // The station on the ellipsoid, turning with the earth.
    const double c = 1 / std::sqrt(1 + earthFlattening * (earthFlattening - 2) * sinLat * sinLat);
    const double sq = (1 - earthFlattening) * (1 - earthFlattening) * c;
    const double achcp = (earthRadiusKm * c + site.altitudeKm) * cosLat;
    const double station[3] = {achcp * cosTheta, achcp * sinTheta,
                               (earthRadiusKm * sq + site.altitudeKm) * sinLat};
    // The station velocity is ω × r with ω along z, so it has no z component.
    const double stationVelocity[3] = {-earthRotationRadPerSecond * station[1],
                                       earthRotationRadPerSecond * station[0], 0};

    double range[3], rate[3];
    for (int i = 0; i < 3; i++) {
        range[i] = satellite.position[i] - station[i];
        rate[i] = satellite.velocity[i] - stationVelocity[i];
    }
    const double distance =
        std::sqrt(range[0] * range[0] + range[1] * range[1] + range[2] * range[2]);
    const double south =
        sinLat * cosTheta * range[0] + sinLat * sinTheta * range[1] - cosLat * range[2];
    const double east = -sinTheta * range[0] + cosTheta * range[1];
    const double up =
        cosLat * cosTheta * range[0] + cosLat * sinTheta * range[1] + sinLat * range[2];

    // atan covers only a half-plane, and adding π moves the result to the south-pointing half.
    // With east = 1, south = −1, atan(1) gives 45°. With east = 1, south = 1, atan(−1) + π gives
    // 135°.
    double azimuth = std::atan(-east / south);
    if (south > 0)
        azimuth += pi;
    if (azimuth < 0)
        azimuth += twoPi;

    Observation look;
    look.azimuthDeg = azimuth / degree;
    look.elevationDeg = std::asin(up / distance) / degree;
    look.rangeKm = distance;
    // The relative velocity projected on the line of sight is positive while the distance grows.
    look.rangeRateKmPerSecond =
        (range[0] * rate[0] + range[1] * rate[1] + range[2] * rate[2]) / distance;
    subSatellitePoint(satellite, gmst, look);
    return look;
}
