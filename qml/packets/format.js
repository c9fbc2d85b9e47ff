.pragma library

// Texts that the telemetry tables share.

// t in seconds since 1970 as its UTC date and time, "yyyy-MM-ddThh:mm:ss UTC"; "" for no time.
function formatDate(t) {
    const date = new Date(t * 1000)
    return isNaN(date.getTime()) ? "" : date.toISOString().slice(0, 19) + " UTC"
}

// Every byte as two lower-case hexadecimal digits, without separators.
function formatHexBytes(bytes) {
    const view = new Uint8Array(bytes)
    let text = ""
    for (let i = 0; i < view.length; ++i)
        text += (view[i] < 16 ? "0" : "") + view[i].toString(16)
    return text
}

// A solar panel's antenna status character.
function antennaText(status) {
    switch (status) {
    case "0":
        return "Not deployed"
    case "1":
        return "Deployed"
    default:
        return "Not monitored"
    }
}

const dataRates = [500, 1250, 2500, 5000, 12500, 25000, 50000, 125000]

// A ComTxDatarate value as its bit rate.
function dataRateText(rate) {
    return Number.isInteger(rate) && rate >= 0 && rate < dataRates.length
            ? dataRates[rate] + " bps" : "unknown"
}

function okText(flag) {
    return flag ? "OK" : "NO"
}

// An acknowledged command; rssiTail closes the text after the signal level.
function ackText(command, rssiTail) {
    return "ID=" + command.commandId + " (RSSI=" + command.receivedRssi + rssiTail
}

// Over-current and over-voltage flags.
function faultText(overcurrent, overvoltage, separator) {
    return "OC=" + overcurrent + separator + "OV=" + overvoltage
}

// A motion sensor reading.
function xyzText(reading) {
    return "x=" + reading.x + "; y=" + reading.y + "; z=" + reading.z
}

// The current limiter of COM unit 1 or 2, its flags joined by separator.
function limiterText(status, unit, separator) {
    const prefix = "com" + unit
    return "SW=" + status[prefix + "LimiterSwitch"] + separator + "OC=" + status[prefix + "LimiterOvercurrent"]
            + separator + "OVR=" + status[prefix + "LimiterOverride"]
}

// A limiter is normal when exactly one of the two COM units is switched on and this one has
// neither tripped nor been overridden.
function limiterOk(status, unit) {
    const prefix = "com" + unit
    return Boolean(status.com1LimiterSwitch) !== Boolean(status.com2LimiterSwitch)
            && !status[prefix + "LimiterOvercurrent"] && !status[prefix + "LimiterOverride"]
}

// What the rows of a motion sensor the satellite does not have read.
const noMotionSensor = { gyroscope: {}, magnetometer: {}, accelerometer: {} }

// Health of the units on one SPI bus of the on-board computer.
function spiText(flash, motionSensor, rtcc) {
    return "flash: " + okText(flash) + " mpu: " + okText(motionSensor) + " rtcc: " + okText(rtcc)
}

// Which OBC and COM units are active, counted from 1: "OBC1 | COM2".
function activeUnitsText(boardStatus) {
    return "OBC" + (boardStatus.activeObc + 1) + " | COM" + (boardStatus.activeCom + 1)
}

// A reading divided into its display unit; a reading the satellite's formula gives no value for
// stays without one, and shows "nan".
function scaledValue(reading, divisor) {
    return reading === undefined || reading === null ? undefined : reading / divisor
}

function scaled(reading, divisor) {
    const value = scaledValue(reading, divisor)
    return value === undefined ? "nan" : String(value)
}
