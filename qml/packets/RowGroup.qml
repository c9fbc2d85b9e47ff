import QtQml 2.15

// A run of telemetry rows that several tables share, in display order (see
// PacketDetailsTable.rowsOf). Rows are named by description.
QtObject {
    property list<TelemetryObject> rows
    // The rows that the satellite's packet does not carry; groups that serve several record
    // layouts set it themselves.
    property var notCarried: []
    // The rows a table leaves out, and, when set, the only ones it shows.
    property var leftOut: []
    property var only
}
