#pragma once

#include <QString>

class QVariant;

namespace t1obc {

// One numeric value of the telemetry packets that the telemetry history keeps, as the views show
// it. The table is generated from layouts/telemetryfields.table and the record layouts
// (generate_fields.py): the status views take their units and normal ranges from it too.
struct TelemetryField
{
    const char *key;  // "solar.front.inputVoltage"
    const char *unit; // UTF-8, "" for plain numbers
    double minimum;   // NaN: no lower bound
    double maximum;   // NaN: no upper bound
};

// Takes the values of one packet, one call per kept value.
class TelemetryValueSink
{
public:
    virtual void take(int fieldIndex, double value) = 0;

protected:
    ~TelemetryValueSink() = default;
};

int telemetryFieldCount();
const TelemetryField &telemetryField(int index);
// The index of the field of that key; -1 for no such field.
int telemetryFieldIndex(const QString &key);

// Hands sink every kept value of record (a downlink packet record in a QVariant), in the unit the
// views show; false for a record without kept values (spectrum parts, file fragments, none). A
// calibrated value that has no result is left out.
bool visitTelemetryValues(const QVariant &record, TelemetryValueSink &sink);

} // namespace t1obc
