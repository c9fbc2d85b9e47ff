// Cost of one waterfall row on the GUI thread: the sampler's 4096-point spectrum (FFT and the 252
// bins it shows) together with the row the waterfall item paints from it, and the row alone.
//
// The sampler computes a spectrum only from live capture, so the spectrum benchmark runs its
// spectrum step directly on the FFT input it holds; an FFT's cost does not depend on the values.

#include "waterfallitem.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A band of noise with a tone, as the 252 bins of a 4096-point spectrum show it.
std::vector<double> realisticSpectrum()
{
    std::vector<double> amplitudes(252);
    for (std::size_t i = 0; i < amplitudes.size(); ++i)
        amplitudes[i] = 3.0 + std::fmod(i * 7.3, 5.0);
    amplitudes[65] = 9000;
    return amplitudes;
}

void BM_spectrumAndRow4096(benchmark::State &state)
{
    WaterfallItem item;
    AudioSampler *sampler = item.audioSampler();
    for (auto _ : state)
        QMetaObject::invokeMethod(sampler, "elapsed", Qt::DirectConnection);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_spectrumAndRow4096)->Unit(benchmark::kMicrosecond);

void BM_rowOnly4096(benchmark::State &state)
{
    WaterfallItem item;
    std::vector<double> spectrum = realisticSpectrum();
    for (auto _ : state)
        emit item.audioSampler()->samplesCollected(spectrum.data(), uint(spectrum.size()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_rowOnly4096)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
