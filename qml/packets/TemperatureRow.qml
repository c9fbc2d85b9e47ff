// A temperature in degrees Celsius, normal from -40 °C to 80 °C.
TelemetryObject {
    unit: "°C"
    min: -40
    max: 80
}
