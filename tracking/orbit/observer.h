#pragma once
// Where a satellite stands as seen from a ground station: sidereal time, the station on the
// earth's ellipsoid, look angles, range rate and the sub-satellite point. Plain C++.

#include "orbitmodel.h"

// A ground station on the ellipsoid.
struct ObserverSite
{
    double latitude = 0;   // geodetic, rad, North positive
    double longitude = 0;  // rad, East positive
    double altitudeKm = 0; // above the ellipsoid
};

// A station given as the settings hold it: degrees North, degrees West-positive (so -19.04804
// is 19.04804° East) and whole metres.
ObserverSite observerFromStation(double latitudeDeg, double longitudeWestDeg, int altitudeMetres);

// Greenwich mean sidereal time (IAU 1982) at a Julian date, in radians 0 .. 2π.
double greenwichSiderealAngle(double julianDate);

// One look at the satellite.
struct Observation
{
    double azimuthDeg = 0; // 0 .. 360 clockwise from North
    double elevationDeg = 0;
    double rangeKm = 0;
    double rangeRateKmPerSecond = 0; // positive while the satellite recedes
    double latitudeDeg = 0;          // sub-satellite point, geodetic
    double longitudeDeg = 0;         // East, 0 .. 360
    double altitudeKm = 0;           // above the ellipsoid
};

Observation observe(const ObserverSite &site, const StateVector &satellite, double julianDate);
