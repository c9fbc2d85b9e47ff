import "format.js" as Format

// A battery temperature; value in thousandths of a degree Celsius, normal from -40 °C to 80 °C.
TelemetryObject {
    content: Format.scaled(value, 1000) + " °C"
    min: -40000
    max: 80000
}
