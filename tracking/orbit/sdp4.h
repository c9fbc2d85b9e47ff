#pragma once
// DeepSpaceModel: SDP4 of Spacetrack Report No. 3 for orbits of 225 minutes or more: the
// near-earth secular terms with the lunar-solar and resonance terms of DeepSpaceTerms.

#include "deepspace.h"
#include "modelterms.h"
#include "orbitmodel.h"

class DeepSpaceModel : public OrbitModel
{
public:
    explicit DeepSpaceModel(const OrbitalElements &elements);
    StateVector propagate(double minutesSinceEpoch) override;

private:
    OrbitalElements m_elements;
    ModelTerms m_terms;
    DeepSpaceTerms m_deepSpace;
};
