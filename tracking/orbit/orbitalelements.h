#pragma once
// OrbitalElements: an element set prepared for propagation (radians and minutes), with the
// model constants both orbit models share. Plain C++.

#include "elementset.h"

namespace OrbitConstants {
constexpr double xke = 0.0743669161;   // sqrt(GM), earth radii^1.5 per minute
constexpr double ck2 = 5.413079e-4;    // J2 / 2
constexpr double ck4 = 6.209887e-7;    // -3/8 J4
constexpr double xj3 = -2.53881e-6;    // J3
constexpr double qoms2t = 1.880279e-9; // (q0 - s)^4, earth radii^4
constexpr double s = 1.012229;         // atmosphere parameter, earth radii
constexpr double ae = 1.0;             // distance unit, earth radii
constexpr double earthRadiusKm = 6378.137;
constexpr double earthFlattening = 3.35281066474748e-3;
constexpr double earthRotationRadPerSecond = 7.292115e-5;
constexpr double siderealPerSolarDay = 1.00273790934;
constexpr double minutesPerDay = 1440.0;
constexpr double secondsPerDay = 86400.0;
constexpr double keplerTolerance = 1e-6;
constexpr int keplerIterations = 11;
constexpr double deepSpacePeriodMinutes = 225.0;
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2 * pi;
constexpr double degree = 0.0174532925199433; // radians
// Earth radii per minute to km/s.
constexpr double velocityKmPerSecond = earthRadiusKm * minutesPerDay / secondsPerDay;
} // namespace OrbitConstants

struct OrbitalElements
{
    int epochYear = 0;           // four digits
    double epochDay = 0;         // day of the year with its fraction
    double meanMotion = 0;       // rad/min
    double meanMotionDot = 0;    // rad/min² (first derivative / 2)
    double meanMotionDotDot = 0; // rad/min³ (second derivative / 6)
    double bstar = 0;
    double inclination = 0; // rad
    double rightAscension = 0;
    double eccentricity = 0;
    double argumentOfPerigee = 0;
    double meanAnomaly = 0;
};

// Two-digit years below 57 are 20yy, the others 19yy.
int fullYear(int twoDigitYear);

OrbitalElements prepareElements(const ElementSet &set);

// Julian date of 0 January 00:00 UTC of year (Gregorian calendar).
double julianDateOfYearStart(int year);

double epochJulianDate(const OrbitalElements &elements);

// x reduced to 0 .. 2π.
double wrapTwoPi(double x);

// atan2 reduced to 0 .. 2π, the report's ACTAN.
double actan(double sinx, double cosx);
