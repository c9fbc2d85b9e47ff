/*
 * Drives PredicterController for the station. start hands it the station position, satellite and
 * minimum elevation, then asks for an element set. The controller's error signals go to failed(),
 * which records the reason and arms the RetryTimer; the timer's due signal calls updateTLE again.
 * Entering tracking clears the error and the retry. Each trackingDataSignal is stored in m_look,
 * which status() merges with the state and the error.
 */
#include "stationtracking.h"

#include "predictercontroller.h"

#include <QJsonValue>

namespace {

constexpr double hundredMegahertz = 100e6;

} // namespace

StationTracking::StationTracking(PredicterController *controller, int firstWaitMs, int waitLimitMs,
                                 QObject *parent)
    : QObject(parent), m_controller(controller), m_retry(firstWaitMs, waitLimitMs, this)
{
    connect(&m_retry, &RetryTimer::due, controller, &PredicterController::updateTLE);
    connect(controller, &PredicterController::tleErrorSignal, this, [this] {
        failed(QStringLiteral("no element set of the satellite could be loaded (download or "
                              "tle/manual.txt)"));
    });
    connect(controller, &PredicterController::decayedSignal, this,
            [this] { failed(QStringLiteral("the element set says the satellite has decayed")); });
    connect(controller, &PredicterController::neverVisibleSignal, this,
            [this] { failed(QStringLiteral("the satellite is never visible from the station")); });
    connect(controller, &PredicterController::trackingChanged, this, [this] {
        if (!m_controller->isTracking())
            return;
        m_retry.reset();
        m_error.clear();
        // std::exchange clears the logged reason and returns the old one, so "runs again" is
        // logged only after a failure was logged.
        if (!std::exchange(m_loggedError, QString()).isEmpty())
            qInfo("Tracking runs again");
    });
    connect(controller, &PredicterController::trackingDataSignal, this,
            [this](double azimuth, double elevation, double downlinkHz, double, double doppler100,
                   const QString &nextAos, const QString &nextLos) {
                // The fourth value from the controller is dropped.
                look(azimuth, elevation, downlinkHz, doppler100, nextAos, nextLos);
            });
}

void StationTracking::start(const StationTrackingSettings &settings)
{
    m_on = true;
    m_retry.reset();
    m_controller->changeStation(settings.latitude, settings.longitudeWest, settings.altitude);
    m_controller->changeSatID(static_cast<long>(settings.satelliteId));
    m_controller->setMinimumElevation(settings.minimumElevation);
    m_controller->updateTLE();
}

void StationTracking::stop()
{
    m_on = false;
    m_retry.reset();
    m_controller->stopTracking();
}

QJsonObject StationTracking::status() const
{
    // The first matching test wins: off before the controller's own state, and tracking before
    // loading.
    const QString state = !m_on                        ? QStringLiteral("off")
                          : m_controller->isTracking() ? QStringLiteral("tracking")
                          : m_controller->isLoading()  ? QStringLiteral("loading")
                                                       : QStringLiteral("waiting");
    QJsonObject status{{QStringLiteral("state"), state}, {QStringLiteral("error"), m_error}};
    for (const char *key :
         {"azimuth", "elevation", "downlink_hz", "doppler_hz", "next_aos", "next_los"})
        status.insert(QLatin1String(key), m_look.value(QLatin1String(key)));
    return status;
}

void StationTracking::failed(const QString &reason)
{
    // After stop(), late error signals are ignored and arm no retry.
    if (!m_on)
        return;
    m_error = reason;
    m_retry.startAfterFailure();
    // The retry is armed on every failure, but the warning is logged only for a new reason.
    if (reason != m_loggedError) {
        m_loggedError = reason;
        qWarning("Tracking stopped: %s; it is started again in %d s, then at growing intervals",
                 qUtf8Printable(reason), m_retry.currentWaitMs() / 1000);
    }
}

void StationTracking::look(double azimuth, double elevation, double downlinkHz, double doppler100,
                           const QString &nextAos, const QString &nextLos)
{
    // doppler100 is the shift of a 100 MHz carrier; the downlink is the base frequency shifted
    // in proportion, so its shift is downlink x doppler100 / (100 MHz + doppler100).
    const double dopplerHz = downlinkHz * doppler100 / (hundredMegahertz + doppler100);
    m_look = QJsonObject{
        {QStringLiteral("azimuth"), azimuth},        {QStringLiteral("elevation"), elevation},
        {QStringLiteral("downlink_hz"), downlinkHz}, {QStringLiteral("doppler_hz"), dopplerHz},
        {QStringLiteral("next_aos"), nextAos},       {QStringLiteral("next_los"), nextLos}};
}
