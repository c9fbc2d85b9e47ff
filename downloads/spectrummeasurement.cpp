/*
 * Turns amplitude bytes into frequency and dBm points, and thins long point lists for drawing.
 */
#include "spectrummeasurement.h"

#include <algorithm>

void appendSpectrumPoints(SpectrumMeasurement &measurement, uint32_t firstPoint,
                          const uint8_t *amplitudes, size_t count)
{
    // Numbering starts at firstPoint, so a part at index 2 gets frequencies start + (448 + i) ×
    // step.
    measurement.points.reserve(measurement.points.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t k = firstPoint + static_cast<uint32_t>(i);
        measurement.points.push_back(
            {spectrumFrequencyHz(measurement.startFrequencyHz, measurement.stepSizeHz, k),
             spectrumAmplitudeDbm(amplitudes[i])});
    }
}

std::vector<SpectrumPoint> spectrumPointsToDraw(const std::vector<SpectrumPoint> &points,
                                                size_t limit)
{
    if (points.size() <= limit)
        return points;
    // Integer division makes run lengths differ by at most one. For example, 100 points at limit 8
    // give 4 runs starting at 0, 25, 50 and 75. Since size > limit ≥ 2 × runs, every run holds at
    // least two points.
    const size_t runs = limit / 2;
    std::vector<SpectrumPoint> drawn;
    drawn.reserve(2 * runs);
    const auto byAmplitude = [](const SpectrumPoint &a, const SpectrumPoint &b) {
        return a.amplitudeDbm < b.amplitudeDbm;
    };
    for (size_t run = 0; run < runs; ++run) {
        const auto first = points.begin() + static_cast<std::ptrdiff_t>(run * points.size() / runs);
        const auto last =
            points.begin() + static_cast<std::ptrdiff_t>((run + 1) * points.size() / runs);
        const auto [lowest, highest] = std::minmax_element(first, last, byAmplitude);
        // Comparing the iterators keeps the two points in their original order, so the line still
        // runs left to right within a run.
        drawn.push_back(*std::min(lowest, highest));
        drawn.push_back(*std::max(lowest, highest));
    }
    return drawn;
}
