/*
 * Propagates near-earth orbits. The constructor derives drag coefficients once from the shared
 * ModelTerms, and propagate evaluates secular gravity and drag at tsince before
 * stateFromMeanElements adds the periodic terms. When the perigee is below 220 km, the constructor
 * returns before m_d2 through m_t5cof are set. They stay zero, and propagate skips the block that
 * reads them.
 */
#include "sgp4.h"

#include <cmath>

using namespace OrbitConstants;

namespace {

// Below this eccentricity the perigee and mean-anomaly drag corrections are left out: they
// divide by e and e², so a circular orbit would make them infinite.
constexpr double circularEccentricity = 1e-4;

} // namespace

NearEarthModel::NearEarthModel(const OrbitalElements &elements)
    : m_elements(elements), m_terms(initModelTerms(elements))
{
    const ModelTerms &t = m_terms;
    const double eo = elements.eccentricity;
    const double bstar = elements.bstar;
    // Compares the perigee radius aodp(1 − e) in earth radii with 1 + 220/6378.137 ≈ 1.0345.
    m_simplified = t.aodp * (1 - eo) / ae < 220 / earthRadiusKm + ae;

    const double c3 =
        eo > circularEccentricity ? t.coef * t.tsi * t.a3ovk2 * t.xnodp * ae * t.sinio / eo : 0;
    m_c5 = 2 * t.coef1 * t.aodp * t.betao2 * (1 + 2.75 * (t.etasq + t.eeta) + t.eeta * t.etasq);
    m_omgcof = bstar * c3 * std::cos(elements.argumentOfPerigee);
    m_xmcof = eo > circularEccentricity ? -2.0 / 3.0 * t.coef * bstar * ae / t.eeta : 0;
    // m_delmo and m_sinmo are epoch values that propagate subtracts, so the mean-anomaly and
    // eccentricity drag corrections are zero at tsince = 0.
    m_delmo = std::pow(1 + t.eta * std::cos(elements.meanAnomaly), 3);
    m_sinmo = std::sin(elements.meanAnomaly);
    if (m_simplified)
        return;
    const double c1sq = t.c1 * t.c1;
    m_d2 = 4 * t.aodp * t.tsi * c1sq;
    const double temp = m_d2 * t.tsi * t.c1 / 3;
    m_d3 = (17 * t.aodp + t.s4) * temp;
    m_d4 = 0.5 * temp * t.aodp * t.tsi * (221 * t.aodp + 31 * t.s4) * t.c1;
    m_t3cof = m_d2 + 2 * c1sq;
    m_t4cof = 0.25 * (3 * m_d3 + t.c1 * (12 * m_d2 + 10 * c1sq));
    // m_t3cof, m_t4cof and m_t5cof are the coefficients of t³, t⁴ and t⁵ in the mean-longitude
    // drag term.
    m_t5cof = 0.2 * (3 * m_d4 + 12 * t.c1 * m_d3 + 6 * m_d2 * m_d2 + 15 * c1sq * (2 * m_d2 + c1sq));
}

StateVector NearEarthModel::propagate(double tsince)
{
    const ModelTerms &t = m_terms;
    const double bstar = m_elements.bstar;

    // Secular gravity and atmospheric drag.
    const double xmdf = m_elements.meanAnomaly + t.xmdot * tsince;
    const double omgadf = m_elements.argumentOfPerigee + t.omgdot * tsince;
    const double xnoddf = m_elements.rightAscension + t.xnodot * tsince;
    double omega = omgadf;
    double xmp = xmdf;
    const double tsq = tsince * tsince;
    const double xnode = xnoddf + t.xnodcf * tsq;
    double tempa = 1 - t.c1 * tsince;
    double tempe = bstar * t.c4 * tsince;
    double templ = t.t2cof * tsq;
    if (!m_simplified) {
        const double delomg = m_omgcof * tsince;
        // At tsince = 0, cos(xmdf) is cos of the epoch mean anomaly, so delm is 0.
        const double delm = m_xmcof * (std::pow(1 + t.eta * std::cos(xmdf), 3) - m_delmo);
        const double temp = delomg + delm;
        xmp = xmdf + temp;
        omega = omgadf - temp;
        const double tcube = tsq * tsince;
        const double tfour = tsince * tcube;
        // a = aodp · tempa² below, so this polynomial sets the decay of the semi-major axis.
        tempa = tempa - m_d2 * tsq - m_d3 * tcube - m_d4 * tfour;
        tempe = tempe + bstar * m_c5 * (std::sin(xmp) - m_sinmo);
        templ = templ + m_t3cof * tcube + tfour * (m_t4cof + tsince * m_t5cof);
    }
    const double a = t.aodp * tempa * tempa;
    const double e = m_elements.eccentricity - tempe;
    // The mean longitude adds the drag term templ, scaled by the recovered mean motion.
    const double xl = xmp + omega + xnode + t.xnodp * templ;
    return stateFromMeanElements(t, a, e, xl, omega, xnode, m_elements.inclination);
}
