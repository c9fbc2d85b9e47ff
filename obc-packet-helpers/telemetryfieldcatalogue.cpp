/*
 * Answers QML questions about the telemetry fields by key. An unknown key gives false, an empty
 * unit or an invalid bound.
 */
#include "telemetryfieldcatalogue.h"

#include "telemetryfields.h"

#include <cmath>

namespace t1obc {

namespace {

// The member pointer chooses between minimum and maximum. A NaN in the table means there is no
// bound, so it gives an invalid QVariant, the same as an unknown key.
QVariant bound(const QString &key, double TelemetryField::*which)
{
    const int index = telemetryFieldIndex(key);
    if (index < 0)
        return {};
    const double value = telemetryField(index).*which;
    return std::isnan(value) ? QVariant() : QVariant(value);
}

} // namespace

TelemetryFieldCatalogue::TelemetryFieldCatalogue(QObject *parent) : QObject(parent) {}

bool TelemetryFieldCatalogue::has(const QString &key) const
{
    return telemetryFieldIndex(key) >= 0;
}

QString TelemetryFieldCatalogue::unit(const QString &key) const
{
    const int index = telemetryFieldIndex(key);
    // The unit is stored as UTF-8 bytes and decoded here.
    return index < 0 ? QString() : QString::fromUtf8(telemetryField(index).unit);
}

QVariant TelemetryFieldCatalogue::minimum(const QString &key) const
{
    return bound(key, &TelemetryField::minimum);
}

QVariant TelemetryFieldCatalogue::maximum(const QString &key) const
{
    return bound(key, &TelemetryField::maximum);
}

} // namespace t1obc
