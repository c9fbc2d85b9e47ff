#include "spectrummeasurement.h"

void appendSpectrumPoints(SpectrumMeasurement &measurement, uint32_t firstPoint,
                          const uint8_t *amplitudes, size_t count)
{
    measurement.points.reserve(measurement.points.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t k = firstPoint + static_cast<uint32_t>(i);
        measurement.points.push_back(
            {spectrumFrequencyHz(measurement.startFrequencyHz, measurement.stepSizeHz, k),
             spectrumAmplitudeDbm(amplitudes[i])});
    }
}
