import QtQml 2.15

// A run of telemetry rows that several tables share, in display order (see
// PacketDetailsTable.rowsOf). leftOut names the rows, by description, that a satellite's packet
// does not carry.
QtObject {
    property list<TelemetryObject> rows
    property var leftOut: []
}
