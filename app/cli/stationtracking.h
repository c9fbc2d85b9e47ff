#pragma once

#include "retrytimer.h"
#include "stationsettings.h"

#include <QJsonObject>
#include <QObject>

class PredicterController;

// Tracking for the unattended station: the program's tracking controller given the settings'
// station and satellite and started as the window's "Track the satellite" switch starts it
// (element sets downloaded, else from the tle folder). When no element set can be had, or the set
// says the satellite has decayed or never rises here, it is tried again after a wait that grows
// from firstWaitMs to waitLimitMs (a new download may bring a better set). It keeps the last look
// at the satellite for the status.
class StationTracking : public QObject
{
    Q_OBJECT
public:
    StationTracking(PredicterController *controller, int firstWaitMs, int waitLimitMs,
                    QObject *parent = nullptr);

    // Starts with settings, or starts again with new ones.
    void start(const StationTrackingSettings &settings);
    void stop();

    // "state" (tracking, loading, waiting or off), "error", the last look's "azimuth",
    // "elevation" (degrees), "downlink_hz", "doppler_hz" (the shift of the downlink) and the
    // "next_aos" and "next_los" countdowns; the look's entries are null before the first.
    QJsonObject status() const;

private:
    void failed(const QString &reason);
    void look(double azimuth, double elevation, double downlinkHz, double doppler100,
              const QString &nextAos, const QString &nextLos);

    PredicterController *m_controller;
    RetryTimer m_retry;
    bool m_on = false;
    QString m_error;
    QString m_loggedError;
    QJsonObject m_look;
};
