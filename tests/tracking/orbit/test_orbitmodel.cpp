// SGP4 and SDP4 against the published verification cases (data/SGP4-VER.TLE with the expected
// states of data/tcppver.out). Those states come from the 2006 revision of the model; this is
// the original Spacetrack Report No. 3, so:
// - near-earth (SGP4) cases are a tight check: within metres;
// - deep-space (SDP4) cases are a loose check: where the revision changed the lunar-solar
//   periodics (inclination below 0.2 rad, Lyddane's form) within tens of kilometres, the others
//   within 100 m;
// - three decaying near-earth cases amplify the rounded gravity and atmosphere constants, and the
//   revision floors the eccentricity as it reaches zero: within 0.5 km, 28350 only until then.
// Cases the revision handles differently by design are not compared: 20413 (the revision picks
// Lyddane's form by the perturbed inclination and jumps by 1700 km at 1860 min), 23333 (the
// report's Kepler solution fails at eccentricity 0.97) and the revision's error-code cases
// 33333 and 33334.

#include "elementset.h"
#include "orbitmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Sample
{
    double minutes;
    double state[6];
};

struct VerificationCase
{
    std::string first, second;
    std::vector<Sample> samples;
};

// The cases in file order; a catalogue number may come twice (20413).
std::vector<std::pair<long, VerificationCase>> readCases()
{
    std::vector<std::pair<long, VerificationCase>> cases;
    std::ifstream elements(TARN_ORBIT_DATA "/SGP4-VER.TLE");
    std::string line, first;
    while (std::getline(elements, line)) {
        if (line.rfind("1 ", 0) == 0) {
            first = line;
        } else if (line.rfind("2 ", 0) == 0) {
            VerificationCase c{first, line, {}};
            cases.emplace_back(elementLineCatalogueNumber(first), c);
        }
    }
    std::ifstream expected(TARN_ORBIT_DATA "/tcppver.out");
    std::size_t index = 0;
    while (std::getline(expected, line)) {
        if (line.find("xx") != std::string::npos) {
            index++;
            continue;
        }
        std::istringstream fields(line);
        Sample sample;
        if (!(fields >> sample.minutes))
            continue;
        for (double &value : sample.state)
            fields >> value;
        if (fields && index > 0 && index <= cases.size())
            cases[index - 1].second.samples.push_back(sample);
    }
    return cases;
}

const std::vector<std::pair<long, VerificationCase>> &cases()
{
    static const auto all = readCases();
    return all;
}

struct Bound
{
    long catalogueNumber;
    double untilMinutes;
    double positionKm;
    double velocityKmPerSecond;
    bool deepSpace;
};

std::string caseName(const testing::TestParamInfo<Bound> &info)
{
    return "case" + std::to_string(info.param.catalogueNumber);
}

class Verification : public testing::TestWithParam<Bound>
{
};

constexpr double always = 1e300;

TEST_P(Verification, PositionAndVelocityAgreeWithThePublishedStates)
{
    const Bound bound = GetParam();
    int compared = 0;
    for (const auto &[number, c] : cases()) {
        if (number != bound.catalogueNumber)
            continue;
        const OrbitalElements elements = prepareElements(parseElementLines(c.first, c.second));
        EXPECT_EQ(needsDeepSpaceModel(elements), bound.deepSpace);
        const auto model = makeOrbitModel(elements);
        for (const Sample &sample : c.samples) {
            if (sample.minutes > bound.untilMinutes)
                continue;
            const StateVector state = model->propagate(sample.minutes);
            double position = 0, velocity = 0;
            for (int i = 0; i < 3; i++) {
                position += std::pow(state.position[i] - sample.state[i], 2);
                velocity += std::pow(state.velocity[i] - sample.state[i + 3], 2);
            }
            EXPECT_LE(std::sqrt(position), bound.positionKm) << "at " << sample.minutes << " min";
            EXPECT_LE(std::sqrt(velocity), bound.velocityKmPerSecond)
                << "at " << sample.minutes << " min";
            compared++;
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(NearEarth, Verification,
                         testing::Values(Bound{5, always, 0.02, 2e-5, false},
                                         Bound{6251, always, 0.02, 2e-5, false},
                                         Bound{28057, always, 0.02, 2e-5, false},
                                         Bound{28872, always, 0.02, 2e-5, false},
                                         Bound{29238, always, 0.02, 2e-5, false},
                                         Bound{88888, always, 0.02, 2e-5, false}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(NearEarthDecaying, Verification,
                         testing::Values(Bound{22312, always, 0.5, 5e-4, false},
                                         Bound{29141, always, 0.5, 5e-4, false},
                                         Bound{28350, 960, 0.02, 2e-5, false}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(
    DeepSpace, Verification,
    testing::Values(Bound{8195, always, 0.1, 2e-5, true}, Bound{9880, always, 0.1, 2e-5, true},
                    Bound{11801, always, 0.1, 2e-5, true}, Bound{16925, always, 0.1, 2e-5, true},
                    Bound{21897, always, 0.1, 2e-5, true}, Bound{22674, always, 0.1, 2e-5, true},
                    Bound{23599, always, 0.1, 2e-5, true}, Bound{26975, always, 0.1, 2e-5, true},
                    Bound{28129, always, 0.1, 2e-5, true}, Bound{28623, always, 0.1, 2e-5, true}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    DeepSpaceLowInclination, Verification,
    testing::Values(Bound{4632, always, 30, 0.002, true}, Bound{9998, always, 30, 0.002, true},
                    Bound{14128, always, 30, 0.002, true}, Bound{23177, always, 30, 0.002, true},
                    Bound{24208, always, 30, 0.002, true}, Bound{25954, always, 30, 0.002, true},
                    Bound{26900, always, 30, 0.002, true}, Bound{28626, always, 30, 0.002, true},
                    Bound{33335, always, 30, 0.002, true}),
    caseName);

TEST(OrbitModel, AHopelessOrbitGivesNonFiniteNumbersNotACrash)
{
    // 33334: one revolution in 100000 days.
    for (const auto &[number, c] : cases()) {
        if (number != 33334)
            continue;
        const auto model = makeOrbitModel(prepareElements(parseElementLines(c.first, c.second)));
        const StateVector state = model->propagate(60);
        EXPECT_FALSE(std::isfinite(state.position[0]) && std::isfinite(state.position[1]) &&
                     std::isfinite(state.position[2]));
        return;
    }
    FAIL() << "case 33334 missing";
}

TEST(OrbitModel, ResonantIntegratorStartsAgainAtTheEpochAfterCrossingIt)
{
    // A 12-hour Molniya orbit: after a look before the epoch the integration starts afresh.
    for (const auto &[number, c] : cases()) {
        if (number != 8195)
            continue;
        const OrbitalElements elements = prepareElements(parseElementLines(c.first, c.second));
        const auto direct = makeOrbitModel(elements);
        const StateVector expected = direct->propagate(2000);
        const auto wandering = makeOrbitModel(elements);
        for (double minutes : {2880.0, -1440.0, 700.0, 2000.0}) {
            const StateVector state = wandering->propagate(minutes);
            if (minutes == 2000.0) {
                for (int i = 0; i < 3; i++)
                    EXPECT_NEAR(state.position[i], expected.position[i], 1e-6);
            }
        }
        return;
    }
    FAIL() << "case 8195 missing";
}

} // namespace
