#pragma once
// PredicterWorker: the tracking controller's half in its own thread. Keeps the element set of
// the chosen satellite current (HTTPS download, dated copies, "manual.txt" as fallback), runs
// the one-second tracking loop (tracking data to every consumer and to the tracking-data file)
// and answers next-pass requests. Once an element set is loaded it lists the next passes that
// reach the minimum elevation, with tracking on or off, anew whenever the first of them ends.
// Owns its timers, its network access and the OrbitPredictor.

#include "cataloguedownload.h"
#include "orbitpredictor.h"
#include "stationclock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;
class QTimer;

class PredicterWorker : public QObject
{
    Q_OBJECT
public:
    // Moves itself, with its timers and network access, to thread. lat North and lon
    // West-positive in degrees, alt in metres; the loop ticks once a second on clock.
    PredicterWorker(QThread *thread, QString tleDir, long satID, double lat, double lon, int alt,
                    CatalogueDownload download, const StationClock &clock = StationClock(),
                    QObject *parent = nullptr);

    // How many passes the pass list holds, and how far ahead it looks.
    static constexpr int listedPasses = 5;
    static constexpr double listedDays = 10;
    static constexpr int trackPoints = 60;

public slots:
    void updateTLESlot();
    void changeStationSlot(double lat, double lon, int alt);
    void stopTrackingSlot();
    void requestNextPassSlot();
    void newBaseFrequency(ulong frequencyHz);
    void newSatID(long satID);
    void newPrefix(QString prefix);
    // Passes whose highest elevation stays below degrees are not listed.
    void setMinimumElevation(double degrees);
    // Stops everything that runs in the thread; called before the thread ends.
    void shutDown();

signals:
    void tleErrorSignal();
    void trackingDataSignal(double azimuth, double elevation, double downlink_freq,
                            double uplink_freq, double doppler100, QString nextAOSQS,
                            QString nextLOSQS);
    void neverVisibleSignal();
    void decayedSignal();
    void trackingChanged(bool newValue);
    void loadingChanged(bool newValue);
    void nextPassSignal(QList<uint> nextPassAzimuths, long nextPassTimestamp);
    // The next passes, each a map of aos, los, maxElevationTime (ISO 8601 UTC texts),
    // aosAzimuth, losAzimuth, maxElevation (degrees) and track (a list of {azimuth, elevation}).
    void passesSignal(QVariantList passes);
    // An element set was loaded: its epoch (Unix milliseconds) and where it came from
    // ("download", "cache of yyyy-MM-dd" or "manual file"); an empty source: none is loaded.
    void elementSetSignal(qint64 epochMs, QString source);

private:
    void startTracking();
    void stopTracking();
    void setLoading(bool value);
    void setTracking(bool value);
    // Downloads the catalogue; keepTracking: the loaded set stays in use meanwhile.
    void download(bool keepTracking);
    // Gives up an outstanding download without looking at it.
    void cancelDownload();
    void refresh();
    void downloadFinished();
    // Loads the satellite's element set from a catalogue file; false when it has none.
    bool loadFrom(const QString &path);
    // Loads from "manual.txt" and tells where that set came from.
    bool loadManual();
    void announceElementSet(const QString &source);
    // Tracking goes on with the set just loaded, or ends with tleErrorSignal.
    void finishLoading(bool loaded);
    void tick();
    void writeTrackingData(const TrackingData &data);
    void publishPasses();

    QString tleDir;
    QString prefix = QStringLiteral("startup");
    bool firstTick = true;
    QTimer *trackTimer;
    QTimer *tleTimer;
    bool tleLoaded = false;
    QNetworkAccessManager *network;
    bool tracking = false;
    bool loading = false;
    long satID;
    ulong baseFrequencyHz;
    OrbitPredictor m_predictor;
    CatalogueDownload m_download;
    QTimer *m_downloadTimer;
    QPointer<QNetworkReply> m_reply;
    bool m_keepTracking = false;
    double m_minimumElevationDeg = 0;
    QTimer *m_passListTimer; // lists the passes again when the first listed one ends
    StationClock m_clock;
};
