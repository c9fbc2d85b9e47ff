#pragma once
// DeepSpaceTerms: the deep-space part of SDP4 (Spacetrack Report No. 3): lunar and solar
// secular and periodic terms, and the geopotential resonance of 12-hour and one-day orbits,
// integrated in 720-minute steps from the epoch. A plain record with free functions; the
// names are the report's symbols.

#include "modelterms.h"

struct DeepSpaceTerms
{
    // Of the element set.
    double eo, xincl, xmo, xnodeo, omegao;
    double siniq, cosiq, xnq, aqnv, eqsq, omgdt;
    // Lunar-solar secular rates.
    double sse, ssi, ssl, ssh, ssg;
    // Periodic coefficients, solar (s…) and lunar.
    double se2, si2, sl2, sgh2, sh2, se3, si3, sl3, sgh3, sh3, sl4, sgh4;
    double ee2, xi2, xl2, xgh2, xh2, e3, xi3, xl3, xgh3, xh3, xl4, xgh4;
    double zmol, zmos;
    // The periodics are computed again only when the time has moved by 30 minutes or more.
    double savtsn, pe, pinc, pl, pgh, ph;
    // Resonance: 12-hour orbits (iresfl) or one-day orbits (iresfl and isynfl).
    bool iresfl, isynfl;
    double thgr, xlamo, xfact;
    double del1, del2, del3;
    double d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433;
    // The integrator's state.
    double xli, xni, atime;
};

// The report's DPINIT.
DeepSpaceTerms deepSpaceInit(const OrbitalElements &elements, const ModelTerms &terms);

// Secular effects at tsince (the report's DPSEC): advances the mean anomaly xll, argument of
// perigee omgasm and node xnodes, and gives eccentricity em, inclination xinc and mean motion xn.
void deepSpaceSecular(DeepSpaceTerms &ds, double tsince, double &xll, double &omgasm,
                      double &xnodes, double &em, double &xinc, double &xn);

// Lunar-solar periodics at tsince (the report's DPPER).
void deepSpacePeriodics(DeepSpaceTerms &ds, double tsince, double &em, double &xinc, double &omgasm,
                        double &xnodes, double &xll);
