import "format.js" as Format

// A battery temperature in degrees Celsius, from a reading in thousandths of a degree; a reading
// the calibration gives no value for shows "nan".
TelemetryObject {
    property var reading_mC

    value: Format.scaledValue(reading_mC, 1000)
    content: Format.scaled(reading_mC, 1000) + " °C"
}
