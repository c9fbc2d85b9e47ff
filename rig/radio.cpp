/*
 * Drives a radio from tracking data. Each update tunes it to the downlink plus the user's offset
 * plus the model's fixed offset. When turnOnOff is set, crossing nearHorizonDeg switches the radio
 * on or off. start and tuneOnce share the order configurePort, openPort, optional turnOn,
 * initialSetup. start then switches the radio off again until a satellite comes near, while
 * tuneOnce tunes once and closes the port after sending.
 */
#include "radio.h"

#include "predictercontroller.h"
#include "satellitechanger.h"

#include <algorithm>
#include <climits>
#include <cmath>

Radio::Radio(PredicterController *predicterController, int intervalMs, bool readReplies,
             QObject *parent)
    : Radio(predicterController, serialPortHandler(predicterController, intervalMs, readReplies),
            parent)
{
}

Radio::Radio(PredicterController *predicterController, DeviceHandler *deviceHandler,
             QObject *parent)
    : DeviceController("radio", predicterController, deviceHandler, parent),
      baseFrequencyHz(tarn1BaseFrequencyHz)
{
    if (predicterController)
        connect(predicterController, &PredicterController::trackingDataSignal, this,
                &Radio::trackingDataSlot);
}

void Radio::start(QString port, int baudRate, long offset, bool switchAroundPasses)
{
    beginStart(std::move(port));
    configurePort(baudRate);
    // -181 lies below any clamped elevation and below nearHorizonDeg. The first update at or above
    // -5° therefore counts as a rise and switches the radio on.
    lastElevation = -181;
    turnOnOff = switchAroundPasses;
    offsetHz = offset;
    openPort();
    if (turnOnOff)
        turnOn();
    initialSetup();
    if (turnOnOff)
        turnOff();
    running = true;
}

void Radio::tuneOnce(QString port, int baudRate, int frequencyHz, bool switchOn)
{
    // Zero and negative frequencies are refused before the port is touched.
    if (frequencyHz < 1) {
        qWarning("The radio is not tuned to %d Hz: not a frequency", frequencyHz);
        return;
    }
    if (!beginCheck(std::move(port)))
        return;
    configurePort(baudRate);
    turnOnOff = switchOn;
    openPort();
    if (turnOnOff)
        turnOn();
    initialSetup();
    setFrequency(frequencyHz);
    closeWhenSent();
}

void Radio::finishForStop()
{
    if (turnOnOff)
        turnOff();
}

void Radio::trackingDataSlot(double, double elevation, double downlink_freq, double, double,
                             QString, QString)
{
    // While stopping, nothing may switch the radio on again after the switch-off just queued.
    if (!running || isClosing())
        return;
    // For example, a downlink of 435000000 Hz with offsetHz 200 and the Hamlib model's -1500 tunes
    // the radio to 434998700 Hz.
    const double hz = downlink_freq + static_cast<double>(offsetHz) + fixedOffsetHz;
    // NaN, infinite and out-of-int values are dropped here, so the cast to int further down cannot
    // overflow.
    if (!std::isfinite(elevation) || !std::isfinite(hz) || hz < 1 || hz > INT_MAX) {
        ignoreTracking(QString::asprintf("elevation %g, frequency %g Hz", elevation, hz));
        return;
    }
    // Clamping before the cast keeps huge elevations from overflowing int. Truncation toward zero
    // turns -5.7° into -5, which already counts as near.
    const int e = static_cast<int>(std::trunc(std::clamp(elevation, -181.0, 181.0)));
    // Power is switched only when the whole-degree elevation crosses -5°, not on every update.
    if (e != lastElevation) {
        if (e < nearHorizonDeg && lastElevation >= nearHorizonDeg)
            turnOff();
        if (e >= nearHorizonDeg && lastElevation < nearHorizonDeg)
            turnOn();
        lastElevation = e;
    }
    if (e >= nearHorizonDeg) {
        m_trackedFrequencyHz = static_cast<int>(std::trunc(hz));
        setFrequency(m_trackedFrequencyHz);
    }
}

void Radio::newBaseFrequency(ulong frequencyHz)
{
    if (frequencyHz != baseFrequencyHz)
        baseFrequencyHz = frequencyHz;
}
