#pragma once
// PredicterController: the tracking controller as the user interface and the device
// controllers see it, in the main thread. Forwards every request to its PredicterWorker, which
// runs in a thread of its own, and re-emits what the worker reports.

#include "cataloguedownload.h"
#include "stationclock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

class PredicterWorker;

class PredicterController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool tracking READ isTracking NOTIFY trackingChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    // The next passes that reach the minimum elevation (see PredicterWorker::passesSignal);
    // empty until an element set is loaded, kept up to date with tracking on or off.
    Q_PROPERTY(QVariantList passes READ passes NOTIFY passesChanged)
    // The element set in use: epoch (ISO 8601 UTC text), ageDays (days since the epoch, on the
    // tracking clock), source ("download", "cache of yyyy-MM-dd" or "manual file") and stale
    // (older than staleElementSetDays); empty until one is loaded.
    Q_PROPERTY(QVariantMap elementSet READ elementSet NOTIFY elementSetChanged)
    // Where the element sets are downloaded from, for the messages that quote it.
    Q_PROPERTY(QString catalogueUrl READ catalogueUrl CONSTANT)
public:
    // clock: the time the tracking loop looks at and runs on (the wall clock, or a simulated one).
    PredicterController(QString tleDir, long satID, CatalogueDownload download,
                        StationClock clock = StationClock(), QObject *parent = nullptr);
    ~PredicterController() override;

    bool isTracking() const { return m_tracking; }
    bool isLoading() const { return m_loading; }
    QVariantList passes() const { return m_passes; }
    QVariantMap elementSet() const;
    QString catalogueUrl() const { return m_catalogueUrl; }
    // The clock of the tracking loop, for the objects that follow it.
    const StationClock &clock() const { return m_clock; }

    Q_INVOKABLE void stopTracking();
    Q_INVOKABLE void updateTLE();
    Q_INVOKABLE void changeStation(double lat, double lon, int alt);
    Q_INVOKABLE void changeSatID(long satID);
    // Passes whose highest elevation stays below degrees are left out of the pass list.
    Q_INVOKABLE void setMinimumElevation(double degrees);

    // An element set older than this is shown as stale, days.
    static constexpr double staleElementSetDays = 14;

public slots:
    void requestNextPass();
    void newBaseFrequency(ulong frequencyHz);
    void changePrefix(QString prefix);
    void trackingChangedFromPredicter(bool value);
    void loadingChangedFromPredicter(bool value);
    void decayedFromPredicter();
    void tleErrorFromPredicter();
    void neverVisibleFromPredicter();
    void trackingDataFromPredicter(double azimuth, double elevation, double downlink_freq,
                                   double uplink_freq, double doppler100, QString nextAOSQS,
                                   QString nextLOSQS);
    void nextPassFromPredicter(QList<uint> nextPassAzimuths, long nextPassTimestamp);
    void passesFromPredicter(QVariantList passes);
    void elementSetFromPredicter(qint64 epochMs, QString source);

signals:
    void decayedSignal();
    void tleErrorSignal();
    void trackingDataSignal(double azimuth, double elevation, double downlink_freq,
                            double uplink_freq, double doppler100, QString nextAOSQS,
                            QString nextLOSQS);
    void neverVisibleSignal();
    void trackingChanged();
    void loadingChanged();
    void stopTrackingInPredicter();
    void updateTLEInPredicter();
    void changeStationInPredicter(double lat, double lon, int alt);
    void requestNextPassInPredicter();
    void nextPassSignal(QList<uint> nextPassAzimuths, long nextPassTimestamp);
    void newBaseFrequencySignal(ulong frequencyHz);
    void changeSatIDInPredicter(long satID);
    void changePrefixInPredicter(QString prefix);
    void passesChanged();
    void elementSetChanged();
    void minimumElevationInPredicter(double degrees);

private:
    QThread m_thread;
    PredicterWorker *m_worker;
    bool m_tracking = false;
    bool m_loading = false;
    QVariantList m_passes;
    QString m_catalogueUrl;
    StationClock m_clock;
    qint64 m_elementSetEpochMs = 0;
    QString m_elementSetSource;  // empty until a set is loaded
    QTimer m_elementSetAgeTimer; // the age is shown anew every hour
};

// The default station, until the saved settings replace it: degrees North, degrees
// West-positive (19.04804° East) and metres.
namespace DefaultStation {
constexpr double latitude = 47.48675;
constexpr double longitudeWest = -19.04804;
constexpr int altitude = 275;
} // namespace DefaultStation
