/*
 * Keeps the element set of one satellite current and tracks it once a second, all in the thread
 * the constructor moves it to. A reload (updateTLESlot, or refresh from tleTimer while tracking)
 * downloads the catalogue over HTTPS. A reply that holds the satellite's set is saved as a dated
 * copy, loaded from that copy and written over "manual.txt"; any failure loads "manual.txt"
 * instead. A loaded set is announced, the pass list is rebuilt and finishLoading starts or
 * continues the loop. From then on, tick emits the tracking data and writes the tracking-data
 * file. loading and tracking change only through setLoading and setTracking, which report each
 * change once.
 */
#include "predicterworker.h"

#include "satellitechanger.h"
#include "tlecatalogue.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// On the tracking clock; timerMs turns it into the interval of the timer.
constexpr int tickIntervalMs = 1000;
constexpr double passListRetryDays = 1.0 / 24; // when no pass comes, look again an hour later

// QSaveFile writes to a temporary file that commit() puts in place of the target, so a reader sees
// the old file or the whole new one. When opening or writing fails, commit() is skipped and the
// temporary file is thrown away.
bool writeAtomically(const QString &path, const QByteArray &body)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
        qWarning("Could not write %s: %s", qUtf8Printable(path),
                 qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

// A double cast to quint32 must lie in its range, so the value is clamped first: −5 gives 0, 5e9
// gives 4294967295, and 145800000.7 gives 145800000 because the cast drops the fraction.
quint32 truncatedHz(double hz)
{
    return static_cast<quint32>(std::clamp(hz, 0.0, 4294967295.0));
}

} // namespace

// The predictor's clock lambda holds its own copy of clock. The timers and the network access
// manager have this as their parent, so the moveToThread call at the end takes them to the thread
// as well.
PredicterWorker::PredicterWorker(QThread *thread, QString dir, long id, double lat, double lon,
                                 int alt, CatalogueDownload download, const StationClock &clock,
                                 QObject *parent)
    : QObject(parent), tleDir(std::move(dir)), trackTimer(new QTimer(this)),
      tleTimer(new QTimer(this)), network(new QNetworkAccessManager(this)), satID(id),
      baseFrequencyHz(tarn1BaseFrequencyHz), m_predictor([clock] { return clock.nowMs(); }),
      m_download(std::move(download)), m_downloadTimer(new QTimer(this)),
      m_passListTimer(new QTimer(this)), m_clock(clock)
{
    m_predictor.setObserver(lat, lon, alt);
    network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    trackTimer->setInterval(clock.timerMs(tickIntervalMs));
    // The timer and the worker are in the same thread, so tick is called straight from the
    // timeout.
    connect(trackTimer, &QTimer::timeout, this, &PredicterWorker::tick, Qt::DirectConnection);
    tleTimer->setInterval(m_download.refreshIntervalMs);
    connect(tleTimer, &QTimer::timeout, this, &PredicterWorker::refresh);
    m_passListTimer->setSingleShot(true);
    connect(m_passListTimer, &QTimer::timeout, this, &PredicterWorker::publishPasses);
    m_downloadTimer->setSingleShot(true);
    // m_reply is a QPointer and is cleared when a reply finishes or is cancelled, so a late
    // timeout finds nothing to abort. An abort ends the reply with an error, and downloadFinished
    // then falls back to "manual.txt".
    connect(m_downloadTimer, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        qInfo("The element-set download took longer than %d ms and was given up",
              m_download.timeoutMs);
        m_reply->abort();
    });
    moveToThread(thread);
}

// A full reload: the loop stops and the old set no longer counts, so the first tick after the load
// checks the satellite's status again. download(false) then starts tracking afresh if the load
// succeeds.
void PredicterWorker::updateTLESlot()
{
    stopTracking();
    setLoading(true);
    tleLoaded = false;
    firstTick = true;
    // Until a set loads, none is in use and no pass is known.
    m_passListTimer->stop();
    emit elementSetSignal(0, QString());
    emit passesSignal({});
    download(false);
}

// Runs on tleTimer only while tracking; the current set stays in use until the new one has loaded.
void PredicterWorker::refresh()
{
    setLoading(true);
    download(true);
}

void PredicterWorker::download(bool keepTracking)
{
    m_keepTracking = keepTracking;
    // Only one reply is outstanding at a time; an earlier one is dropped before its finished
    // signal can reach downloadFinished.
    cancelDownload();
    const QUrl &url = m_download.url;
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        qWarning("The element-set catalogue address \"%s\" is not an HTTPS address; using %s",
                 qUtf8Printable(url.toString()), manualCatalogueName());
        finishLoading(loadManual());
        return;
    }
    QNetworkReply *reply = network->get(QNetworkRequest(url));
    m_reply = reply;
    const qint64 maxBytes = m_download.maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [reply, maxBytes](qint64 received, qint64 total) {
                // total is −1 while the size is unknown, so then only the bytes received so far
                // are held to the cap.
                if (received <= maxBytes && total <= maxBytes)
                    return;
                qInfo("The element-set catalogue is larger than %lld bytes and was given up",
                      maxBytes);
                reply->abort();
            });
    connect(reply, &QNetworkReply::finished, this, &PredicterWorker::downloadFinished);
    m_downloadTimer->start(m_download.timeoutMs);
}

void PredicterWorker::downloadFinished()
{
    // m_reply is cleared first so that the timeout and cancelDownload leave this reply alone; it
    // is deleted later because this code runs inside its finished signal.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    m_downloadTimer->stop();
    reply->deleteLater();
    if (!m_keepTracking)
        stopTracking();
    const QString manual = tleDir + QLatin1String(manualCatalogueName());
    if (reply->error() != QNetworkReply::NoError) {
        qInfo("The element sets could not be downloaded (%s); using %s",
              qUtf8Printable(reply->errorString()), qUtf8Printable(manual));
        finishLoading(loadManual());
        return;
    }
    // A reply that arrived whole before its size was looked at is held to the cap here.
    if (reply->bytesAvailable() > m_download.maxBytes) {
        qInfo("The element-set catalogue is larger than %lld bytes; using %s", m_download.maxBytes,
              qUtf8Printable(manual));
        finishLoading(loadManual());
        return;
    }
    // A reply without the satellite's set (an HTML page, a cut-off or foreign catalogue)
    // replaces no file.
    const QByteArray body = reply->readAll();
    ElementLines lines;
    if (findElementLines(body, satID, &lines) != CatalogueMatch::Found) {
        qInfo("The downloaded catalogue has no valid element set for %ld; using %s", satID,
              qUtf8Printable(manual));
        finishLoading(loadManual());
        return;
    }
    // The dated copy is named after the wall-clock UTC date, not the tracking clock. The set is
    // loaded from the copy on disk, so the set in use is the one that was saved.
    const QString dated = tleDir + datedCatalogueName(QDateTime::currentDateTimeUtc());
    if (!writeAtomically(dated, body) || !loadFrom(dated)) {
        finishLoading(loadManual());
        return;
    }
    // The copy is in place before anyone hears that loading has finished.
    writeAtomically(manual, body);
    announceElementSet(QStringLiteral("download"));
    finishLoading(true);
}

bool PredicterWorker::loadFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ElementLines lines;
    // A file without the satellite's set loads nothing and leaves the previous set in the
    // predictor.
    if (findElementLines(file.readAll(), satID, &lines) != CatalogueMatch::Found)
        return false;
    m_predictor.loadElements(lines.first, lines.second);
    tleLoaded = true;
    // The next tick checks the new set's status before it emits anything.
    firstTick = true;
    return true;
}

bool PredicterWorker::loadManual()
{
    QFile file(tleDir + QLatin1String(manualCatalogueName()));
    // loadFrom opens and parses its own copy; the file is read again here only when loading
    // succeeded, to tell manualCatalogueSource where that set came from.
    if (!loadFrom(file.fileName()) || !file.open(QIODevice::ReadOnly))
        return false;
    announceElementSet(manualCatalogueSource(tleDir, file.readAll()));
    return true;
}

void PredicterWorker::announceElementSet(const QString &source)
{
    emit elementSetSignal(m_predictor.epochMs(), source);
    // The pass list is rebuilt from the new set, which also restarts its timer.
    publishPasses();
}

void PredicterWorker::finishLoading(bool loaded)
{
    if (!loaded) {
        stopTracking();
        emit tleErrorSignal();
    } else if (m_keepTracking && tracking) {
        setLoading(false); // the new set is in use from the next tick on
    } else {
        // startTracking itself stops again when no set has ever loaded.
        startTracking();
    }
}

void PredicterWorker::stopTrackingSlot()
{
    // A refresh under way would otherwise start tracking again when it ends.
    cancelDownload();
    stopTracking();
}

// Disconnecting before the abort keeps the aborted reply's finished signal away from
// downloadFinished, so a cancel never falls back to "manual.txt".
void PredicterWorker::cancelDownload()
{
    m_downloadTimer->stop();
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void PredicterWorker::startTracking()
{
    // Without a set there is nothing to tick on, and the flags are set to false.
    if (!tleLoaded) {
        stopTracking();
        return;
    }
    trackTimer->start();
    tleTimer->start();
    setLoading(false);
    setTracking(true);
}

void PredicterWorker::stopTracking()
{
    trackTimer->stop();
    tleTimer->stop();
    setLoading(false);
    setTracking(false);
}

void PredicterWorker::setLoading(bool value)
{
    if (loading == value)
        return;
    loading = value;
    emit loadingChanged(value);
}

void PredicterWorker::setTracking(bool value)
{
    if (tracking == value)
        return;
    tracking = value;
    emit trackingChanged(value);
}

void PredicterWorker::tick()
{
    // The status is checked once after each load or station change; a satellite that never rises
    // above this station's horizon, or has decayed, ends tracking before any data is sent.
    if (firstTick) {
        const int status = m_predictor.satelliteStatus();
        if (status == satelliteNeverVisible) {
            emit neverVisibleSignal();
            stopTracking();
            return;
        }
        if (status == satelliteDecayed) {
            emit decayedSignal();
            stopTracking();
            return;
        }
        firstTick = false;
    }
    const TrackingData data = m_predictor.trackingData(static_cast<uint>(baseFrequencyHz));
    const double values[] = {data.azimuth, data.elevation, data.downlinkHz, data.uplinkHz,
                             data.doppler100};
    // A non-finite value (for example from a set whose orbit no longer holds) is reported as decay
    // rather than passed on to the consumers or the file.
    if (!std::all_of(std::begin(values), std::end(values),
                     [](double v) { return std::isfinite(v); })) {
        qWarning("Tracking stopped: the element set of %ld gives no finite position now", satID);
        emit decayedSignal();
        stopTracking();
        return;
    }
    emit trackingDataSignal(data.azimuth, data.elevation, data.downlinkHz, data.uplinkHz,
                            data.doppler100, data.nextAos, data.nextLos);
    writeTrackingData(data);
}

void PredicterWorker::writeTrackingData(const TrackingData &data)
{
    // The file is tleDir + prefix + "_trackingdata.txt", "startup_trackingdata.txt" until a prefix
    // is set; QSaveFile replaces it whole each second. If it cannot be opened, that second's data
    // is not written.
    QSaveFile file(tleDir + prefix + QLatin1String("_trackingdata.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream << "AZ: " << data.azimuth << "\nEL: " << data.elevation
           << "\nDL: " << truncatedHz(data.downlinkHz) << "\nUL: " << truncatedHz(data.uplinkHz)
           << "\nDoppler@100MHz: " << data.doppler100 << "\nAOS: " << data.nextAos
           << "\nLOS: " << data.nextLos;
    stream.flush();
    file.commit();
}

void PredicterWorker::publishPasses()
{
    if (!tleLoaded)
        return;
    const double now = m_predictor.now();
    std::vector<Pass> passes;
    // The passes of listedDays are asked for without a count limit because the elevation filter
    // may drop some; the loop stops at listedPasses kept.
    for (const Pass &pass : m_predictor.passes(now, std::numeric_limits<int>::max(), listedDays)) {
        if (pass.maxElevationDeg >= m_minimumElevationDeg)
            passes.push_back(pass);
        if (static_cast<int>(passes.size()) == listedPasses)
            break;
    }
    // The list is built again just after the first listed pass ends, or an hour later when none is
    // listed. For example, a LOS 0.01 days after now gives ceil(864000) + 1 = 864001 ms before
    // timerMs; the extra millisecond makes the timer fire after LOS. Starting the single-shot
    // timer again replaces any pending run.
    const double until = passes.empty() ? now + passListRetryDays : passes.front().los;
    m_passListTimer->start(
        m_clock.timerMs(static_cast<qint64>(std::ceil((until - now) * OrbitPredictor::msPerDay)) + 1));
    QVariantList list;
    for (const Pass &pass : passes) {
        QVariantList track;
        for (const SkyPoint &point : m_predictor.track(pass, trackPoints))
            track.append(QVariantMap{{QStringLiteral("azimuth"), point.azimuthDeg},
                                     {QStringLiteral("elevation"), point.elevationDeg}});
        list.append(QVariantMap{
            {QStringLiteral("aos"), OrbitPredictor::isoTime(pass.aos)},
            {QStringLiteral("los"), OrbitPredictor::isoTime(pass.los)},
            {QStringLiteral("maxElevationTime"), OrbitPredictor::isoTime(pass.maxElevationTime)},
            {QStringLiteral("aosAzimuth"), pass.aosAzimuthDeg},
            {QStringLiteral("losAzimuth"), pass.losAzimuthDeg},
            {QStringLiteral("maxElevation"), pass.maxElevationDeg},
            {QStringLiteral("track"), track}});
    }
    emit passesSignal(list);
}

void PredicterWorker::requestNextPassSlot()
{
    const qint64 aos = m_predictor.nextAosUnixTime();
    const QList<uint> azimuths = m_predictor.passAzimuths();
    emit nextPassSignal(azimuths, static_cast<long>(aos));
}

void PredicterWorker::changeStationSlot(double lat, double lon, int alt)
{
    // Tracking is stopped while the observer changes, firstTick makes the status be checked again
    // for the new station, and the pass list is rebuilt for it at once.
    const bool wasTracking = trackTimer->isActive();
    if (wasTracking)
        stopTracking();
    m_predictor.setObserver(lat, lon, alt);
    firstTick = true;
    publishPasses();
    if (wasTracking && tleLoaded)
        startTracking();
}

void PredicterWorker::setMinimumElevation(double degrees)
{
    // A non-finite minimum is ignored, and an unchanged one does not rebuild the list.
    if (!std::isfinite(degrees) || degrees == m_minimumElevationDeg)
        return;
    m_minimumElevationDeg = degrees;
    publishPasses();
}

void PredicterWorker::newBaseFrequency(ulong frequencyHz)
{
    baseFrequencyHz = frequencyHz;
}

void PredicterWorker::newSatID(long id)
{
    // Only stored: downloadFinished and loadFrom look for this id from the next reload on.
    satID = id;
}

void PredicterWorker::newPrefix(QString newPrefix)
{
    prefix = std::move(newPrefix);
}

// Called through a blocking queued call from the controller's destructor. Deleting the network
// access manager here, in its own thread, also deletes any reply it still has.
void PredicterWorker::shutDown()
{
    stopTrackingSlot();
    m_passListTimer->stop();
    delete network; // with any reply, in this thread
    network = nullptr;
}
