import QtQml 2.15

// One labelled row of a telemetry table: its section, its text and, where the row has a normal
// range, the value checked against it. A row may bind its own content or ok rule instead.
QtObject {
    property string group
    property string description
    property var value
    property var min
    property var max
    property string unit
    property string content: unit === "" ? String(value) : value + " " + unit
    // A missing value fails every bound that is set.
    property bool ok: {
        const present = value !== undefined && value !== null
        return (min === undefined || (present && value >= min))
                && (max === undefined || (present && value <= max))
    }
}
