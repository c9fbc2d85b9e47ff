/*
 * Propagates deep-space orbits. The constructor builds the shared near-earth terms first and then
 * the deep-space terms from them, which relies on m_terms being declared before m_deepSpace.
 * propagate applies the secular gravity and drag rates, passes the mean elements through
 * deepSpaceSecular and deepSpacePeriodics, and hands the result to stateFromMeanElements.
 */
#include "sdp4.h"

#include <cmath>

using namespace OrbitConstants;

DeepSpaceModel::DeepSpaceModel(const OrbitalElements &elements)
    : m_elements(elements), m_terms(initModelTerms(elements)),
      m_deepSpace(deepSpaceInit(elements, m_terms))
{
}

StateVector DeepSpaceModel::propagate(double tsince)
{
    const ModelTerms &t = m_terms;
    double xmdf = m_elements.meanAnomaly + t.xmdot * tsince;
    double omgadf = m_elements.argumentOfPerigee + t.omgdot * tsince;
    const double xnoddf = m_elements.rightAscension + t.xnodot * tsince;
    const double tsq = tsince * tsince;
    double xnode = xnoddf + t.xnodcf * tsq;
    const double tempa = 1 - t.c1 * tsince;
    const double tempe = m_elements.bstar * t.c4 * tsince;
    const double templ = t.t2cof * tsq;
    double xn = t.xnodp;
    double em = 0, xinc = 0;
    deepSpaceSecular(m_deepSpace, tsince, xmdf, omgadf, xnode, em, xinc, xn);
    // a is computed from xn as it stands after deepSpaceSecular, scaled by the square of the drag
    // factor tempa.
    const double a = std::pow(xke / xn, 2.0 / 3.0) * tempa * tempa;
    double e = em - tempe;
    double xmam = xmdf + t.xnodp * templ;
    deepSpacePeriodics(m_deepSpace, tsince, e, xinc, omgadf, xnode, xmam);
    // The mean longitude is taken from xmam, omgadf and xnode after the periodics call.
    const double xl = xmam + omgadf + xnode;
    return stateFromMeanElements(t, a, e, xl, omgadf, xnode, xinc);
}
