import QtQml 2.15
import t1obc 1.0

// One labelled row of a telemetry table: its section, its text and, where the row has a normal
// range, the value checked against it. A row that shows a telemetry field names it: the field
// gives its unit and normal range (TelemetryFields, the table the telemetry history keeps), and
// the row offers the field's history. A row may bind its own content or ok rule instead.
QtObject {
    property string group
    property string description
    property string field
    property var value
    property var min: field === "" ? undefined : TelemetryFields.minimum(field)
    property var max: field === "" ? undefined : TelemetryFields.maximum(field)
    property string unit: field === "" ? "" : TelemetryFields.unit(field)
    property string content: unit === "" ? String(value) : value + " " + unit
    // A missing value fails every bound that is set.
    property bool ok: {
        const present = value !== undefined && value !== null
        return (min === undefined || (present && value >= min))
                && (max === undefined || (present && value <= max))
    }
}
