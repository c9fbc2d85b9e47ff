// Saving a spectrum measurement as the receiver does it: the CSV, and the chart rendered into the
// PNG (offscreen), for the largest live measurement (255 parts of 224 points), a downloaded file
// of a million points (a 400 MHz sweep in 375 Hz steps) and the largest file a satellite can
// send. The files go to a temporary folder.

#include "chartwindow.h"
#include "quietbenchmarkmain.h"
#include "spectrumchart.h"
#include "spectrumcsv.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int largestLiveMeasurement = 255 * 224;
// A spectrum file of 65535 fragments of 217 bytes, less its 21-byte header.
constexpr int largestDownloadedFile = 65535 * 217 - 21;

// A noise floor with a few carriers, one byte per 9600 Hz step from 460 MHz.
SpectrumMeasurement measurementOf(int points)
{
    SpectrumMeasurement measurement{1, 1614834367, 460000000, 9600, 8, {}, true};
    std::vector<uint8_t> amplitudes(static_cast<size_t>(points));
    for (size_t k = 0; k < amplitudes.size(); ++k)
        amplitudes[k] = static_cast<uint8_t>((k % 997 < 5 ? 100 : 25 + k % 7) << 1);
    appendSpectrumPoints(measurement, 0, amplitudes.data(), amplitudes.size());
    return measurement;
}

void BM_spectrumCsv(benchmark::State &state)
{
    const SpectrumMeasurement measurement = measurementOf(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("spectrum.csv"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeSpectrumCsv(path, measurement));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_spectrumCsv)
    ->Arg(largestLiveMeasurement)
    ->Arg(1 << 20)
    ->Arg(largestDownloadedFile)
    ->Unit(benchmark::kMillisecond);

// A new chart in the window, rendered and saved, as every live measurement is.
void BM_spectrumPng(benchmark::State &state)
{
    const SpectrumMeasurement measurement = measurementOf(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("spectrum.png"));
    ChartWindow window;
    for (auto _ : state) {
        window.setChart(makeSpectrumChart(measurement, SpectrumOrigin::Live));
        benchmark::DoNotOptimize(window.savePng(path));
        // The previous chart view goes as control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_spectrumPng)
    ->Arg(largestLiveMeasurement)
    ->Arg(1 << 20)
    ->Arg(largestDownloadedFile)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runQuietBenchmarks<QApplication>(argc, argv);
}
