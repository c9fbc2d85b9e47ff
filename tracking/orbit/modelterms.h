#pragma once
// The parts both orbit models share: the recovery of the original mean motion and semi-major
// axis, the secular gravity and drag coefficients, and the final step from the mean elements
// at a time to position and velocity (long-period periodics, Kepler's equation, short-period
// periodics). Names are the symbols of Spacetrack Report No. 3, so that each line can be read
// against the report's equations.

#include "orbitalelements.h"
#include "orbitmodel.h"

struct ModelTerms
{
    double cosio, sinio, theta2, x3thm1, x1mth2, x7thm1;
    double eosq, betao2, betao;
    double aodp, xnodp; // recovered semi-major axis (earth radii) and mean motion (rad/min)
    double s4, qoms24;  // atmosphere parameters for the perigee height
    double perigeeKm;
    double tsi, eta, etasq, eeta, psisq, coef, coef1;
    double c1, c2, c4, a3ovk2, pinvsq;
    double xmdot, omgdot, xnodot, xnodcf, t2cof, xlcof, aycof;
};

ModelTerms initModelTerms(const OrbitalElements &elements);

// The recovered mean motion of elements (rad/min), as initModelTerms computes it.
double recoveredMeanMotion(const OrbitalElements &elements, double *semiMajorAxis = nullptr);

// Position and velocity from the mean elements at a time: semi-major axis a (earth radii),
// eccentricity e, mean longitude xl, argument of perigee omega, node xnode and inclination
// xinc (radians).
StateVector stateFromMeanElements(const ModelTerms &terms, double a, double e, double xl,
                                  double omega, double xnode, double xinc);
