// Look angles and pass searches. The reference passes in data/passes_28057.txt were computed by
// independent_passes.py (numerical integration from the published epoch state, its own
// sidereal time and look-angle geometry), for the default station over two days:
//   independent_passes.py data 28057 47.48675 19.04804 275 2 > data/passes_28057.txt

#include "orbitalelements.h"
#include "passpredictor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// The default station: 47.48675° N, 19.04804° E (West-positive -19.04804), 275 m.
constexpr double stationLatitude = 47.48675;
// The predictor takes longitude as positive to the west, so the station's 19.04804° east is passed
// as a negative number.
constexpr double stationLongitudeWest = -19.04804;
constexpr int stationAltitude = 275;

const char *const cbersFirst =
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836";
const char *const cbersSecond =
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550";

double dayNumberOfUnix(double seconds)
{
    // Turns Unix seconds into the predictor's day number, which is the scale that passes, findAos
    // and findLos report in. The reference file is given in Unix seconds.
    return seconds / 86400.0 - unixEpochDayOffset;
}

// An element set of a circular orbit made by hand.
ElementSet circularOrbit(double inclinationDeg, double revolutionsPerDay)
{
    // Only the fields below are set; the rest keep their defaults, including no drag unless a test
    // sets meanMotionDot. An eccentricity of 0.0001 makes the orbit nearly circular.
    ElementSet set;
    set.catalogueNumber = 99999;
    set.epochYear = 24;
    set.epochDay = 100.5;
    set.inclinationDeg = inclinationDeg;
    set.rightAscensionDeg = 10;
    set.eccentricity = 0.0001;
    set.meanMotion = revolutionsPerDay;
    return set;
}

double epochDayNumber(const ElementSet &set)
{
    // The epoch on the same day-number scale as dayNumberOfUnix, so a test can start its searches
    // at the epoch or a fixed number of days after it.
    return epochJulianDate(prepareElements(set)) - julianDateOfDayZero;
}

TEST(Observer, LongitudeIsWestPositive)
{
    const ObserverSite site = observerFromStation(stationLatitude, stationLongitudeWest, 275);
    // The site stores angles in radians and the longitude east-positive, so 19.04804 comes back
    // with the sign turned.
    EXPECT_NEAR(site.longitude / OrbitConstants::degree, 19.04804, 1e-12);
    EXPECT_NEAR(site.latitude / OrbitConstants::degree, 47.48675, 1e-12);
    // Altitude is passed in metres and kept in kilometres: 275 m becomes 0.275.
    EXPECT_DOUBLE_EQ(site.altitudeKm, 0.275);
}

TEST(Observer, SiderealTimeAtKnownInstants)
{
    // 2000-01-01 12:00 UT: 18h 41m 50.54841s; a solar day later 3m 56.5554s more.
    EXPECT_NEAR(greenwichSiderealAngle(2451545.0), 2 * M_PI * 67310.54841 / 86400, 1e-9);
    // The tolerance is looser a day later because the angle is larger and rounding in the day
    // fraction counts for more.
    EXPECT_NEAR(greenwichSiderealAngle(2451546.0), 2 * M_PI * (67310.54841 + 236.5554) / 86400,
                1e-7);
}

TEST(PassPredictor, DecayedAfterTheDragTermsLifetime)
{
    PassPredictor predictor;
    ElementSet set = circularOrbit(51.6, 16.0);
    set.meanMotionDot = 0.001; // (16.666666 - 16) / (10 × 0.001) = 66.67 days after the epoch
    predictor.loadElements(set);
    const double epoch = epochDayNumber(set);
    EXPECT_FALSE(predictor.decayedAt(epoch + 66));
    EXPECT_TRUE(predictor.decayedAt(epoch + 67));
    EXPECT_EQ(predictor.satelliteStatus(epoch + 67), satelliteDecayed);
    // Once the satellite has decayed, findAos and findLos return 0, meaning that no time was
    // found.
    EXPECT_EQ(predictor.findAos(epoch + 67), 0);
    EXPECT_EQ(predictor.findLos(epoch + 67), 0);
    // Without drag the lifetime is unbounded, so even a million days on it has not decayed.
    set.meanMotionDot = 0; // no drag: never decays
    predictor.loadElements(set);
    EXPECT_FALSE(predictor.decayedAt(epoch + 1e6));
}

TEST(PassPredictor, NeverVisibleFromFarNorth)
{
    PassPredictor predictor;
    predictor.setObserver(70, 0, 0);
    // From 70° north, a 5° orbit would have to be seen 65° beyond the horizon, and this orbit's
    // height allows far less. So aosPossible is false, the status is never visible, and no search
    // is made.
    predictor.loadElements(circularOrbit(5, 15.5)); // 5° orbit, 20° beyond the horizon
    EXPECT_FALSE(predictor.aosPossible());
    EXPECT_EQ(predictor.satelliteStatus(0), satelliteNeverVisible);
    EXPECT_EQ(predictor.findAos(epochDayNumber(circularOrbit(5, 15.5))), 0);
    EXPECT_TRUE(predictor.passAzimuths(epochDayNumber(circularOrbit(5, 15.5))).empty());
}

struct InclinationCase
{
    double inclinationDeg;
    double stationLatitudeDeg;
    bool visible;
};

class RetrogradeInclination : public testing::TestWithParam<InclinationCase>
{
};

// A very low orbit (some 60 km apogee) sees 7.8° beyond the horizon, so 98° counts as 82°.
TEST_P(RetrogradeInclination, CountsAsItsSupplement)
{
    PassPredictor predictor;
    predictor.setObserver(GetParam().stationLatitudeDeg, 0, 0);
    predictor.loadElements(circularOrbit(GetParam().inclinationDeg, 16.81));
    // 98° and 82° give the same answer at each latitude, and the far south behaves like the far
    // north.
    EXPECT_EQ(predictor.aosPossible(), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(PassPredictor, RetrogradeInclination,
                         testing::Values(InclinationCase{98, 89.9, false},
                                         InclinationCase{82, 89.9, false},
                                         InclinationCase{98, 88, true},
                                         InclinationCase{82, 88, true},
                                         InclinationCase{98, -89.9, false}));

TEST(PassPredictor, GeostationaryHasNoAosAndNoTrack)
{
    PassPredictor predictor;
    predictor.setObserver(stationLatitude, stationLongitudeWest, stationAltitude);
    // Mean motions close to one sidereal day, 1.00251 to 1.00289 rev/day, at 0.05° inclination
    // count as geostationary. Such orbits give neither an AOS nor a track; 1.0030 falls outside
    // that range.
    for (double revolutions : {1.0027, 1.00289, 1.00251}) {
        const ElementSet set = circularOrbit(0.05, revolutions);
        predictor.loadElements(set);
        EXPECT_TRUE(predictor.geostationary());
        EXPECT_EQ(predictor.findAos(epochDayNumber(set)), 0);
        EXPECT_EQ(predictor.findLos(epochDayNumber(set)), 0);
        EXPECT_TRUE(predictor.passAzimuths(epochDayNumber(set)).empty());
    }
    predictor.loadElements(circularOrbit(0.05, 1.0030));
    EXPECT_FALSE(predictor.geostationary());
}

TEST(PassPredictor, EmptyElementSetMakesNoSearch)
{
    PassPredictor predictor;
    predictor.loadElements(ElementSet{});
    EXPECT_FALSE(predictor.aosPossible());
    EXPECT_EQ(predictor.findAos(10000), 0);
    EXPECT_EQ(predictor.findLos(10000), 0);
    EXPECT_TRUE(predictor.passAzimuths(10000).empty());
    // An empty element set is not counted as a failed search. It simply gives no results.
    EXPECT_FALSE(predictor.searchFailed());
}

TEST(PassPredictor, NonFiniteStepEndsTheSearch)
{
    // A verification case of one revolution in 100000 days: the model gives no finite position.
    const ElementSet set =
        parseElementLines("1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
                          "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521");
    PassPredictor predictor;
    predictor.setObserver(stationLatitude, stationLongitudeWest, stationAltitude);
    predictor.loadElements(set);
    ASSERT_TRUE(predictor.aosPossible());
    // The search meets positions that are not finite and stops, returning 0 and setting
    // searchFailed.
    EXPECT_EQ(predictor.findAos(epochDayNumber(set) + 1), 0);
    EXPECT_TRUE(predictor.searchFailed());
    // Loading new elements clears the searchFailed flag.
    predictor.loadElements(circularOrbit(51.6, 15.5));
    EXPECT_FALSE(predictor.searchFailed());
}

struct ReferencePass
{
    double aos, aosAzimuth, maxElevation, maxElevationTime, los, losAzimuth;
};

std::vector<ReferencePass> referencePasses()
{
    std::vector<ReferencePass> passes;
    std::ifstream file(TARN_ORBIT_DATA "/passes_28057.txt");
    ReferencePass p;
    // Each pass is six whitespace-separated numbers: times in Unix seconds, angles in degrees.
    // Reading stops at the first line that does not parse.
    while (file >> p.aos >> p.aosAzimuth >> p.maxElevation >> p.maxElevationTime >> p.los >>
           p.losAzimuth)
        passes.push_back(p);
    return passes;
}

class Cbers : public testing::Test
{
protected:
    void SetUp() override
    {
        predictor.setObserver(stationLatitude, stationLongitudeWest, stationAltitude);
        predictor.loadElements(parseElementLines(cbersFirst, cbersSecond));
        // The epoch is taken from the elements that the predictor actually holds, after parsing.
        epoch = epochDayNumber(predictor.elements());
    }
    PassPredictor predictor;
    double epoch = 0;
};

constexpr double secondsPerDay = 86400.0;

TEST_F(Cbers, PassesAgreeWithIndependentlyComputedOnes)
{
    const std::vector<ReferencePass> expected = referencePasses();
    ASSERT_GE(expected.size(), 10u);
    // Asks for up to 100 passes over 2 days, so only the span limits the list. It must match the
    // reference list pass for pass.
    const std::vector<Pass> found = predictor.passes(epoch, 100, 2);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); i++) {
        SCOPED_TRACE("pass " + std::to_string(i));
        // Times must agree within 2 s, the time of maximum elevation within 5 s, and azimuths
        // within 0.2°.
        EXPECT_NEAR(found[i].aos, dayNumberOfUnix(expected[i].aos), 2 / secondsPerDay);
        EXPECT_NEAR(found[i].los, dayNumberOfUnix(expected[i].los), 2 / secondsPerDay);
        EXPECT_NEAR(found[i].maxElevationDeg, expected[i].maxElevation, 0.05);
        EXPECT_NEAR(found[i].maxElevationTime, dayNumberOfUnix(expected[i].maxElevationTime),
                    5 / secondsPerDay);
        EXPECT_NEAR(found[i].aosAzimuthDeg, expected[i].aosAzimuth, 0.2);
        EXPECT_NEAR(found[i].losAzimuthDeg, expected[i].losAzimuth, 0.2);
    }
    EXPECT_FALSE(predictor.searchFailed());
}

TEST_F(Cbers, InAPassTheAosLiesBehindAndTheLosAhead)
{
    const ReferencePass pass = referencePasses().at(1);
    // Starting from the moment of highest elevation means the satellite is above the horizon, so
    // the searches go backwards for the AOS and forwards for the LOS.
    const double middle = dayNumberOfUnix(pass.maxElevationTime);
    EXPECT_NEAR(predictor.findAos(middle), dayNumberOfUnix(pass.aos), 2 / secondsPerDay);
    EXPECT_NEAR(predictor.findLos(middle), dayNumberOfUnix(pass.los), 2 / secondsPerDay);
    // The pass in progress is the first one listed, and its track starts at its AOS.
    const std::vector<Pass> listed = predictor.passes(middle, 1, 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NEAR(listed[0].aos, dayNumberOfUnix(pass.aos), 2 / secondsPerDay);
    const std::vector<int> azimuths = predictor.passAzimuths(middle);
    ASSERT_GT(azimuths.size(), 5u);
    // Azimuths are whole degrees. The last one is allowed 5° because the track may stop short of
    // the exact LOS.
    EXPECT_NEAR(azimuths.front(), pass.aosAzimuth, 1);
    EXPECT_NEAR(azimuths.back(), pass.losAzimuth, 5);
}

TEST_F(Cbers, BelowTheHorizonTheLosLiesBehindAndTheAosAhead)
{
    const std::vector<ReferencePass> passes = referencePasses();
    // Halfway between the LOS of pass 1 and the AOS of pass 2, the satellite is below the horizon.
    // So findLos looks back to pass 1 and findAos looks ahead to pass 2.
    const double between = dayNumberOfUnix((passes[1].los + passes[2].aos) / 2);
    EXPECT_NEAR(predictor.findAos(between), dayNumberOfUnix(passes[2].aos), 2 / secondsPerDay);
    EXPECT_NEAR(predictor.findLos(between), dayNumberOfUnix(passes[1].los), 2 / secondsPerDay);
    const std::vector<int> azimuths = predictor.passAzimuths(between);
    ASSERT_FALSE(azimuths.empty());
    EXPECT_NEAR(azimuths.front(), passes[2].aosAzimuth, 1);
    // Every azimuth in the track must stay within 0 to 360°.
    for (int azimuth : azimuths) {
        EXPECT_GE(azimuth, 0);
        EXPECT_LE(azimuth, 360);
    }
}

TEST_F(Cbers, PassListStopsAtTheCountAndTheSpan)
{
    // Here the count of 3 ends the list before the 2-day span does.
    EXPECT_EQ(predictor.passes(epoch, 3, 2).size(), 3u);
    const std::vector<Pass> halfDay = predictor.passes(epoch, 100, 0.5);
    ASSERT_FALSE(halfDay.empty());
    for (const Pass &pass : halfDay)
        EXPECT_LE(pass.aos, epoch + 0.5);
}

TEST_F(Cbers, TrackRunsFromHorizonToHorizon)
{
    const Pass pass = predictor.passes(epoch, 1, 1).at(0);
    // 30 points from AOS to LOS: both ends lie on the horizon within 0.05°, and no point rises
    // above the pass's reported maximum.
    const std::vector<SkyPoint> track = predictor.track(pass.aos, pass.los, 30);
    ASSERT_EQ(track.size(), 30u);
    EXPECT_NEAR(track.front().elevationDeg, 0, 0.05);
    EXPECT_NEAR(track.back().elevationDeg, 0, 0.05);
    for (const SkyPoint &point : track)
        EXPECT_LE(point.elevationDeg, pass.maxElevationDeg + 1e-6);
}

} // namespace
