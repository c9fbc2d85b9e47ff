#pragma once
// NearEarthModel: SGP4 of Spacetrack Report No. 3 for orbits of less than 225 minutes. The
// report's simplified drag equations apply below a perigee of 220 km.

#include "modelterms.h"
#include "orbitmodel.h"

class NearEarthModel : public OrbitModel
{
public:
    explicit NearEarthModel(const OrbitalElements &elements);
    StateVector propagate(double minutesSinceEpoch) override;

private:
    OrbitalElements m_elements;
    ModelTerms m_terms;
    bool m_simplified = false; // perigee below 220 km: drag to first order only
    double m_c5 = 0, m_omgcof = 0, m_xmcof = 0, m_delmo = 0, m_sinmo = 0;
    double m_d2 = 0, m_d3 = 0, m_d4 = 0, m_t3cof = 0, m_t4cof = 0, m_t5cof = 0;
};
