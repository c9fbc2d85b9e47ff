#pragma once

#include "spectrummeasurement.h"

#include <QString>

namespace QtCharts {
class QChart;
}

enum class SpectrumOrigin { Live, Download };

// The chart title: "start - last frequency, step (rbw), measured at" the UTC time in ISO 8601
// and the measurement id; "DOWLOADED: " in front for a downloaded file, "INCOMPLETE! " for a live
// measurement that missed its end.
QString spectrumChartTitle(const SpectrumMeasurement &measurement, SpectrumOrigin origin);

// A new chart of the measurement: the line series "Spectrum data" in black (every point of a
// live measurement; of a larger downloaded file the lowest and highest of each of 32768 runs),
// frequency in Hz across, amplitude from -130 to -10 dBm up, no legend; an incomplete live
// measurement has its title in dark red.
QtCharts::QChart *makeSpectrumChart(const SpectrumMeasurement &measurement, SpectrumOrigin origin);
