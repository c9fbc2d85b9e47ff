#pragma once
// OrbitModel: position and velocity of a satellite at a time after its epoch, by the near-earth
// (SGP4) or the deep-space (SDP4) model of Spacetrack Report No. 3. Plain C++.

#include "orbitalelements.h"

#include <memory>

// Earth-centred inertial (true equator, mean equinox) position and velocity.
struct StateVector
{
    double position[3] = {}; // km
    double velocity[3] = {}; // km/s
};

class OrbitModel
{
public:
    virtual ~OrbitModel() = default;
    // The state minutesSinceEpoch after the epoch. A model that has no sound answer (a decayed
    // orbit, an empty element set) returns non-finite numbers; it never fails otherwise.
    virtual StateVector propagate(double minutesSinceEpoch) = 0;
};

// The orbital period of the recovered (Brouwer) mean motion is 225 minutes or more.
bool needsDeepSpaceModel(const OrbitalElements &elements);

// SDP4 for deep-space orbits, SGP4 for the others, initialised for elements.
std::unique_ptr<OrbitModel> makeOrbitModel(const OrbitalElements &elements);
