/*
 * Follows passes with the antenna. nextPassDataSlot receives each pass's azimuth track and AOS
 * time, decides whether the pass is flipped, and either arms aosTimer or begins the pass at once.
 * A pass also begins when a tracking update shows the satellite at or above the horizon.
 * trackingDataSlot points the antenna until the satellite, having risen, sinks to passEndDeg;
 * endPass then parks if asked and requests the next pass. pointOnce and parkOnce clear passActive
 * and close the port once their command is sent.
 */
#include "rotator.h"

#include "predictercontroller.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// These are the highest azimuth and elevation the rotator is sent; elevation reaches 180 only on
// flipped passes.
constexpr int maxAzimuthDeg = 360;
constexpr int maxElevationDeg = 180;

} // namespace

Rotator::Rotator(PredicterController *predicterController, int intervalMs, QObject *parent)
    : Rotator(predicterController, serialPortHandler(predicterController, intervalMs, false),
              parent)
{
}

Rotator::Rotator(PredicterController *predicterController, DeviceHandler *deviceHandler,
                 QObject *parent)
    : DeviceController("rotator", predicterController, deviceHandler, parent)
{
    aosTimer.setSingleShot(true);
    aosTimer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire minutes early on a long wait
    connect(&aosTimer, &QTimer::timeout, this, &Rotator::beginPass);
    if (predicterController) {
        connect(this, &Rotator::nextPassDataRequestSignal, predicterController,
                &PredicterController::requestNextPass);
        connect(predicterController, &PredicterController::nextPassSignal, this,
                &Rotator::nextPassDataSlot);
        connect(predicterController, &PredicterController::trackingDataSignal, this,
                &Rotator::trackingDataSlot);
    }
}

void Rotator::start(QString port, int baudRate, uint parkingAzimuth, uint parkingElevation,
                    int stoppingPosAz, bool elevationTo180, bool parkBetweenPasses)
{
    beginStart(std::move(port));
    configurePort(baudRate);
    flipPass = false;
    passActive = false;
    m_risen = false;
    lastElevation = -181;
    setParking(parkingAzimuth, parkingElevation);
    canElev180 = elevationTo180;
    shouldPark = parkBetweenPasses;
    // Without an elevation axis that reaches 180° no pass can be flipped, so the stop is disabled
    // with -1.
    stopAz = canElev180 ? stoppingPosAz : -1;
    openPort();
    if (shouldPark)
        park();
    initialSetup();
    running = true;
    // The answer arrives at nextPassDataSlot, which schedules the first pass.
    emit nextPassDataRequestSignal();
}

void Rotator::setParking(uint azimuth, uint elevation)
{
    // For example, a parking request of 400, 200 becomes 360, 180 and logs a warning.
    parkingAz = std::min<uint>(azimuth, maxAzimuthDeg);
    parkingEl = std::min<uint>(elevation, maxElevationDeg);
    if (parkingAz != azimuth || parkingEl != elevation)
        qWarning("The rotator parks at azimuth %u and elevation %u, not at %u and %u", parkingAz,
                 parkingEl, azimuth, elevation);
}

void Rotator::setParkBetweenPasses(bool parkBetweenPasses)
{
    shouldPark = parkBetweenPasses;
}

void Rotator::pointOnce(QString port, int baudRate, int az, int el)
{
    if (!beginCheck(std::move(port)))
        return;
    configurePort(baudRate);
    passActive = false;
    openPort();
    // The position is clamped to 0..360 and 0..180, so a check position of -10, 95 is sent as 0,
    // 95.
    setPosition(std::clamp(az, 0, maxAzimuthDeg), std::clamp(el, 0, maxElevationDeg));
    closeWhenSent();
}

void Rotator::parkOnce(QString port, int baudRate, uint parkingAzimuth, uint parkingElevation)
{
    if (!beginCheck(std::move(port)))
        return;
    configurePort(baudRate);
    passActive = false;
    setParking(parkingAzimuth, parkingElevation);
    openPort();
    park();
    closeWhenSent();
}

// The park command is queued before running is cleared. The timer is stopped so that no pass can
// begin after the stop.
void Rotator::finishForStop()
{
    if (shouldPark)
        park();
    running = false;
    passActive = false;
    aosTimer.stop();
}

bool Rotator::trackCrosses(const QList<uint> &azimuths, int azimuth)
{
    if (azimuths.isEmpty())
        return false;
    // A one-point track crosses the stop only when that point is exactly on it.
    if (static_cast<qint64>(azimuths.first()) == azimuth)
        return true;
    for (int i = 1; i < azimuths.size(); i++) {
        const qint64 a = azimuths[i - 1];
        const qint64 b = azimuths[i];
        // Each consecutive pair counts as the numeric range between its two azimuths. With the
        // stop at 180, for example, the steps 170 then 190 cross it.
        if (std::min(a, b) <= azimuth && azimuth <= std::max(a, b))
            return true;
    }
    return false;
}

void Rotator::nextPassDataSlot(QList<uint> nextPassAzimuths, long nextPassTimestamp)
{
    flipPass = stopAz >= 0 && trackCrosses(nextPassAzimuths, stopAz);
    // The wait is counted in seconds of the tracking clock. An AOS 120 s away is within
    // followEarlySeconds, so the pass begins now and the antenna waits at 0° elevation until the
    // satellite rises.
    const qint64 waitSeconds = static_cast<qint64>(nextPassTimestamp) - clock().nowMs() / 1000;
    if (waitSeconds <= followEarlySeconds) {
        beginPass();
        return;
    }
    // timerMs turns tracking-clock time into a wall-clock timer interval, and the code treats
    // INT_MAX as a wait too long for a timer.
    const int wallMs = clock().timerMs(waitSeconds * 1000);
    if (wallMs == INT_MAX) {
        // Too far for a timer: the pass is followed from the moment the satellite rises.
        qInfo("The next pass is %lld s away; the rotator follows it when it rises", waitSeconds);
        return;
    }
    aosTimer.start(wallMs);
}

void Rotator::beginPass()
{
    // A timer that fires during a pass already begun by tracking data changes nothing.
    if (passActive)
        return;
    passActive = true;
    m_risen = false;
}

void Rotator::endPass(int elevation)
{
    passActive = false;
    m_risen = false;
    if (shouldPark)
        park();
    aosTimer.stop();
    emit nextPassDataRequestSignal();
    lastElevation = elevation;
}

void Rotator::trackingDataSlot(double azimuth, double elevation, double, double, double, QString,
                               QString)
{
    if (!running)
        return;
    if (!std::isfinite(azimuth) || !std::isfinite(elevation)) {
        ignoreTracking(QString::asprintf("azimuth %g, elevation %g", azimuth, elevation));
        return;
    }
    // Truncation toward zero turns -0.9° into 0, which already begins a pass and counts as risen.
    const int e = static_cast<int>(std::trunc(std::clamp(elevation, -181.0, 181.0)));
    if (!passActive) {
        if (e < 0) {
            lastElevation = e;
            return;
        }
        beginPass();
    } else if (m_risen && lastElevation >= passEndDeg && e <= passEndDeg) {
        endPass(e);
        return;
    }
    if (e >= 0)
        m_risen = true;
    const int a = static_cast<int>(std::trunc(std::clamp(azimuth, 0.0, 360.0)));
    // While the satellite is below the horizon, the antenna is held at 0° elevation.
    const int el = std::clamp(e, 0, 90);
    // A flipped pass points the opposite way with the elevation over the zenith, so azimuth 200
    // and elevation 30 become 20 and 150.
    m_pointedAzimuth = flipPass ? (a + 180) % 360 : a;
    m_pointedElevation = flipPass ? 180 - el : el;
    setPosition(m_pointedAzimuth, m_pointedElevation);
    lastElevation = e;
}
