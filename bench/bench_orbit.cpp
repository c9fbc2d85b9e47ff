// Orbit propagation and pass prediction: propagations per second with SGP4 (a low orbit) and
// SDP4 (a 12-hour Molniya orbit, with lunar-solar and resonance terms), one look at the
// satellite from the station, and a week of passes over the default station.

#include "elementset.h"
#include "orbitmodel.h"
#include "passpredictor.h"

#include <benchmark/benchmark.h>

namespace {

const ElementSet cbers =
    parseElementLines("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
                      "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550");
const ElementSet molniya =
    parseElementLines("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                      "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656");

void propagate(benchmark::State &state, const ElementSet &set)
{
    const auto model = makeOrbitModel(prepareElements(set));
    double minutes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->propagate(minutes));
        minutes += 1.0 / 60; // a step a second, as the tracking loop goes
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_propagateSgp4(benchmark::State &state)
{
    propagate(state, cbers);
}
BENCHMARK(BM_propagateSgp4);

void BM_propagateSdp4(benchmark::State &state)
{
    propagate(state, molniya);
}
BENCHMARK(BM_propagateSdp4);

void placeAtStation(PassPredictor &predictor, const ElementSet &set)
{
    predictor.setObserver(47.48675, -19.04804, 275);
    predictor.loadElements(set);
}

double epochDayNumber(const ElementSet &set)
{
    return epochJulianDate(prepareElements(set)) - julianDateOfDayZero;
}

void BM_lookAtTheSatellite(benchmark::State &state)
{
    PassPredictor predictor;
    placeAtStation(predictor, cbers);
    double day = epochDayNumber(cbers);
    for (auto _ : state) {
        predictor.computeAt(day);
        benchmark::DoNotOptimize(predictor.lastLook());
        day += 1.0 / 86400;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_lookAtTheSatellite);

// Every pass of a week, with its maximum refined (some 40 passes for the low orbit).
void weekOfPasses(benchmark::State &state, const ElementSet &set)
{
    PassPredictor predictor;
    placeAtStation(predictor, set);
    const double start = epochDayNumber(set);
    std::size_t passes = 0;
    for (auto _ : state) {
        passes = predictor.passes(start, 1000, 7).size();
        benchmark::DoNotOptimize(passes);
    }
    state.counters["passes"] = static_cast<double>(passes);
}

void BM_weekOfPassesSgp4(benchmark::State &state)
{
    weekOfPasses(state, cbers);
}
BENCHMARK(BM_weekOfPassesSgp4)->Unit(benchmark::kMillisecond);

void BM_weekOfPassesSdp4(benchmark::State &state)
{
    weekOfPasses(state, molniya);
}
BENCHMARK(BM_weekOfPassesSdp4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
