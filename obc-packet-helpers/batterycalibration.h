#pragma once

#include <QtGlobal>

#include <optional>

// Calibration of the HUX-1 battery readings. There are four calibration sets (1 to 4), one per
// ground calibration run; every reading is converted with each of them. The results are signed and
// not cut to 16 bits, so a cold battery reads below zero.
namespace t1obc::batterycalibration {

constexpr int setCount = 4;
constexpr int temperatureSensorCount = 5;

// Battery current in mA from the raw current reading: trunc(raw * m - s) of the set.
int current_mA(quint16 reading, int set);

// Temperature of sensor 1 to 5 in thousandths of a degree Celsius, from its raw reading and the
// raw reference reading: the resistance of the platinum sensor, corrected by the set's polynomial,
// through the inverse of the platinum-resistance law (R0 = 100). Empty where the formula has no
// value: a reference of 0, a negative square-root argument, or a result outside int.
std::optional<int> temperature_mC(quint16 reading, quint16 reference, int sensor, int set);

} // namespace t1obc::batterycalibration
