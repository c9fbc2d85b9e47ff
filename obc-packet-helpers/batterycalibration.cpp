/*
 * Converts raw battery readings into currents and temperatures, using per-set constants from fixed
 * tables. The current is a linear formula cut toward zero. The temperature scales the reading by
 * the reference reading in extended precision, corrects it with the sensor's polynomial, and
 * inverts the platinum-resistance law. Any value that cannot be computed is returned empty.
 */
#include "batterycalibration.h"

#include <cmath>
#include <limits>

namespace t1obc::batterycalibration {

namespace {

struct CurrentCalibration
{
    double m;
    double s;
};

// One row per calibration set, indexed by set - 1; set must be 1 to setCount.
constexpr CurrentCalibration currentCalibrations[setCount] = {
    {0.0091578069, 305.6611509242},
    {0.0092536381, 308.7354923643},
    {0.0092357733, 306.997781812},
    {0.0092097441, 308.1479044269},
};

// Resistance correction R = 72.9 + e - (a0 * e^2 + a1 * e + a2) of each sensor.
struct SensorCalibration
{
    double a0;
    double a1;
    double a2;
};

// Indexed [set - 1][sensor - 1]; sensor must be 1 to temperatureSensorCount.
constexpr SensorCalibration sensorCalibrations[setCount][temperatureSensorCount] = {
    {{-0.0006651322, -0.0122560584, 0.751697002},
     {-0.0001612352, -0.054850064, 0.4956892858},
     {0.0005175386, -0.0151862359, 1.584156215},
     {-0.0005616397, -0.0035293076, 1.2312336719},
     {-0.0006161208, 0.0329681997, 2.3084111427}},
    {{-0.0008810698, -0.0005768639, 1.4462896472},
     {0.0002554855, -0.0497453659, 1.2655688326},
     {-0.0002372522, 0.0156908555, 2.3968181466},
     {-0.0005689415, 0.0082033445, 2.05142517512},
     {-0.000324599, 0.0315826991, 2.973868843}},
    {{-0.0005846387, -0.0212703774, 1.6960469081},
     {-0.0005227575, -0.029222141, 0.6464118577},
     {-0.0003972915, 0.0164286754, 2.2502388179},
     {0.0003169663, -0.0174945998, 1.7588053065},
     {-0.0004615105, 0.0385790667, 2.7849059873}},
    {{-0.0006318885, -0.0047932305, 1.6301837316},
     {-0.000244109, -0.039820197, 1.3241749543},
     {-0.0005641744, 0.022177914, 2.4338965601},
     {-0.0004342717, 0.0057748108, 1.9869618945},
     {-0.0005652303, 0.0447351507, 3.0252586698}},
};

// 72.9 * reading / reference, evaluated the way the calibration was fitted: through the ADC step
// c and in extended precision, so that results agree to the last truncated digit.
double scaledReading(quint16 reading, quint16 reference)
{
    const long double c = 3.1219482421875e-05;
    const long double divisor = 7290.000000000001;
    // Because c is long double, the whole quotient is evaluated in long double and only the result
    // is narrowed to double.
    return double(reading * c / ((reference * c / divisor) * 100));
}

} // namespace

int current_mA(quint16 reading, int set)
{
    const CurrentCalibration &calibration = currentCalibrations[set - 1];
    // std::trunc rounds toward zero: a reading of 0 with set 1 gives trunc(-305.66...) = -305.
    return int(std::trunc(reading * calibration.m - calibration.s));
}

std::optional<int> temperature_mC(quint16 reading, quint16 reference, int sensor, int set)
{
    // A reference of 0 would make the divisor in scaledReading zero.
    if (reference == 0)
        return std::nullopt;
    const SensorCalibration &a = sensorCalibrations[set - 1][sensor - 1];
    const double e = scaledReading(reading, reference);
    const double resistance = 72.9 + e - (a.a0 * e * e + a.a1 * e + a.a2);
    const double radicand = 0.1527480889 + 0.000231 * (100 - resistance);
    // A negative argument has no real square root, so no temperature is returned.
    if (radicand < 0)
        return std::nullopt;
    const double value = std::trunc(1000 * (std::sqrt(radicand) - 0.39083) / -0.0001155);
    // The negated test also rejects NaN, which fails every comparison.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(value);
}

} // namespace t1obc::batterycalibration
