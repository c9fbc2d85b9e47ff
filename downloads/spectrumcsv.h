#pragma once

#include "spectrummeasurement.h"

#include <QString>

// Writes a measurement as semicolon-separated text: "Timestamp;" with the UTC time in ISO 8601,
// "ID;", "RBW;", the header "Frequency;Amplitude", then one "Hz;dBm" line per point, numbers as
// plain integers. Written atomically; false with a warning when it cannot be.
bool writeSpectrumCsv(const QString &path, const SpectrumMeasurement &measurement);
