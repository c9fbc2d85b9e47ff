/*
 * Computes the derived fields of the battery telemetry record. Each current and temperature is
 * returned as a list with one entry per calibration set, in set order 1 to 4. The five
 * temperatures share the reference reading and differ only in their own reading and sensor number.
 */
#include "batterycalibration.h"
#include "subrecords.h"

namespace t1obc {

namespace {

// One value per calibration set; a value the formula does not define is an invalid QVariant.
QVariantList temperatures(quint16 reading, quint16 reference, int sensor)
{
    QVariantList values;
    for (int set = 1; set <= batterycalibration::setCount; ++set) {
        const std::optional<int> value =
            batterycalibration::temperature_mC(reading, reference, sensor, set);
        // An invalid QVariant keeps the slot, so list index i always belongs to set i + 1.
        values.append(value ? QVariant(*value) : QVariant());
    }
    return values;
}

} // namespace

bool BatteryTelemetryA::valid() const
{
    // Only a byte of exactly 1 counts as valid; 0, 2 and above do not.
    return validByte() == 1;
}

// The satellite numbers its one-wire buses from 0, the operators from 1.
ushort BatteryTelemetryA::oneWireBus() const
{
    // A bus byte of 0 gives 1, and 255 gives 256, since ushort does not wrap there.
    return ushort(oneWireBusByte() + 1);
}

QVariantList BatteryTelemetryA::current_mA() const
{
    QVariantList values;
    for (int set = 1; set <= batterycalibration::setCount; ++set)
        values.append(batterycalibration::current_mA(currentReading(), set));
    return values;
}

QVariantList BatteryTelemetryA::temperature1_mC() const
{
    return temperatures(temperature1Reading(), referenceReading(), 1);
}

QVariantList BatteryTelemetryA::temperature2_mC() const
{
    return temperatures(temperature2Reading(), referenceReading(), 2);
}

QVariantList BatteryTelemetryA::temperature3_mC() const
{
    return temperatures(temperature3Reading(), referenceReading(), 3);
}

QVariantList BatteryTelemetryA::temperature4_mC() const
{
    return temperatures(temperature4Reading(), referenceReading(), 4);
}

QVariantList BatteryTelemetryA::temperature5_mC() const
{
    return temperatures(temperature5Reading(), referenceReading(), 5);
}

} // namespace t1obc
