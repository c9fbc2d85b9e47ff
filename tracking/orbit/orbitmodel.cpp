/*
 * Chooses SDP4 or SGP4 for an element set from the period of its recovered mean motion, so callers
 * see only the OrbitModel interface.
 */
#include "orbitmodel.h"

#include "modelterms.h"
#include "sdp4.h"
#include "sgp4.h"

bool needsDeepSpaceModel(const OrbitalElements &elements)
{
    using namespace OrbitConstants;
    return twoPi / recoveredMeanMotion(elements) >= deepSpacePeriodMinutes;
}

std::unique_ptr<OrbitModel> makeOrbitModel(const OrbitalElements &elements)
{
    if (needsDeepSpaceModel(elements))
        return std::make_unique<DeepSpaceModel>(elements);
    return std::make_unique<NearEarthModel>(elements);
}
