#pragma once

#include "spectrumpoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The points of one spectrum measurement with the values that name and describe it.
struct SpectrumMeasurement
{
    uint16_t measurementId = 0;
    uint32_t timestamp = 0; // seconds since 1970-01-01 00:00 UTC
    uint32_t startFrequencyHz = 0;
    uint32_t stepSizeHz = 0;
    uint8_t rbw = 0;
    std::vector<SpectrumPoint> points;
    bool complete = false; // every part arrived (a downloaded file always is)
};

// Appends a point for each amplitude byte, the first being point number firstPoint of the
// measurement.
void appendSpectrumPoints(SpectrumMeasurement &measurement, uint32_t firstPoint,
                          const uint8_t *amplitudes, size_t count);

// The points a chart draws: all of them up to `limit`; beyond that, of each of limit / 2 equal
// runs of points its lowest and its highest, in their order. A chart a few hundred pixels wide
// looks the same, and a downloaded file of millions of points is drawn in a fixed time and
// memory.
std::vector<SpectrumPoint> spectrumPointsToDraw(const std::vector<SpectrumPoint> &points,
                                                size_t limit);
