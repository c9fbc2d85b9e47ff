import "format.js" as Format

// When a record was made, seconds since 1970; a record never made (time 0) is not normal.
TelemetryObject {
    description: "Timestamp"
    content: Format.formatDate(value)
    min: 1
}
