#pragma once
// The rates and lengths a recording of a receiver can have. A file outside them (a corrupt
// header, a sample rate of 3 or 1e308 samples/s) would set a replay resampling for days or
// overflow its block sizes, so it is refused before anything is read.

#include "samplereader.h"

#include <QString>

namespace RecordingLimits {
constexpr double minIqRate = 1e3;     // samples/s
constexpr double maxIqRate = 100e6;   // samples/s
constexpr double minSoundRate = 8e3;  // Hz
constexpr double maxSoundRate = 768e3; // Hz
constexpr double maxSeconds = 86400;  // one day of signal
} // namespace RecordingLimits

// Why the recording cannot be meant for a receiver; empty when its rate and length can.
QString implausibleRecording(const RecordingInfo &info);
