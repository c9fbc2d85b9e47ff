/*
 * Runs in the main thread and hands every request to a PredicterWorker that lives in a thread of
 * its own. The constructor creates the worker, wires the controller's *InPredicter signals to the
 * worker's slots and the worker's signals back to the controller's *FromPredicter slots, and only
 * then starts the thread. Tracking, loading, passes and the element set are cached here as they
 * are reported, so the properties read without crossing threads. The destructor shuts the worker
 * down in its own thread before that thread ends.
 */
#include "predictercontroller.h"

#include "predicterworker.h"

#include <QDateTime>

PredicterController::PredicterController(QString tleDir, long satID, CatalogueDownload download,
                                         StationClock clock, QObject *parent)
    : QObject(parent), m_catalogueUrl(download.url.toString()), m_clock(std::move(clock))
{
    // Queued connections copy their arguments, so the QList<uint> of nextPassSignal has to be
    // known to the meta-type system before it can cross threads.
    qRegisterMetaType<QList<uint>>("QList<uint>");
    // The worker starts on the default station and moves itself into m_thread; it has no parent,
    // so the destructor deletes it.
    m_worker = new PredicterWorker(&m_thread, std::move(tleDir), satID, DefaultStation::latitude,
                                   DefaultStation::longitudeWest, DefaultStation::altitude,
                                   std::move(download), m_clock);
    PredicterWorker *w = m_worker;
    // The worker lives in m_thread, so these automatic connections are queued: each slot runs in
    // the worker's thread, in the order the signals were emitted.
    connect(this, &PredicterController::stopTrackingInPredicter, w,
            &PredicterWorker::stopTrackingSlot);
    connect(this, &PredicterController::updateTLEInPredicter, w, &PredicterWorker::updateTLESlot);
    connect(this, &PredicterController::changeStationInPredicter, w,
            &PredicterWorker::changeStationSlot);
    connect(this, &PredicterController::requestNextPassInPredicter, w,
            &PredicterWorker::requestNextPassSlot);
    connect(this, &PredicterController::newBaseFrequencySignal, w,
            &PredicterWorker::newBaseFrequency);
    connect(this, &PredicterController::changeSatIDInPredicter, w, &PredicterWorker::newSatID);
    connect(this, &PredicterController::changePrefixInPredicter, w, &PredicterWorker::newPrefix);
    connect(this, &PredicterController::minimumElevationInPredicter, w,
            &PredicterWorker::setMinimumElevation);

    // The worker's reports come back queued into the main thread, where the slots below cache them
    // or emit them again.
    connect(w, &PredicterWorker::tleErrorSignal, this, &PredicterController::tleErrorFromPredicter);
    connect(w, &PredicterWorker::trackingDataSignal, this,
            &PredicterController::trackingDataFromPredicter);
    connect(w, &PredicterWorker::neverVisibleSignal, this,
            &PredicterController::neverVisibleFromPredicter);
    connect(w, &PredicterWorker::decayedSignal, this, &PredicterController::decayedFromPredicter);
    connect(w, &PredicterWorker::trackingChanged, this,
            &PredicterController::trackingChangedFromPredicter);
    connect(w, &PredicterWorker::loadingChanged, this,
            &PredicterController::loadingChangedFromPredicter);
    connect(w, &PredicterWorker::nextPassSignal, this, &PredicterController::nextPassFromPredicter);
    connect(w, &PredicterWorker::passesSignal, this, &PredicterController::passesFromPredicter);
    connect(w, &PredicterWorker::elementSetSignal, this,
            &PredicterController::elementSetFromPredicter);
    // Re-emitting elementSetChanged makes readers call elementSet() again, which works out ageDays
    // anew; the hour is passed through the clock's timerMs.
    m_elementSetAgeTimer.setInterval(m_clock.timerMs(3600 * 1000));
    connect(&m_elementSetAgeTimer, &QTimer::timeout, this, &PredicterController::elementSetChanged);

    m_thread.start(QThread::InheritPriority);
    emit trackingChanged();
    emit loadingChanged();
}

// shutDown must run, and finish, while the worker's event loop still runs; only after that may the
// thread quit, and only after the thread has ended may the worker be deleted.
PredicterController::~PredicterController()
{
    // Timers and the download belong to the worker's thread: they are stopped there.
    QMetaObject::invokeMethod(m_worker, &PredicterWorker::shutDown, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void PredicterController::stopTracking()
{
    emit stopTrackingInPredicter();
}

void PredicterController::updateTLE()
{
    emit updateTLEInPredicter();
}

void PredicterController::changeStation(double lat, double lon, int alt)
{
    emit changeStationInPredicter(lat, lon, alt);
}

void PredicterController::changeSatID(long satID)
{
    emit changeSatIDInPredicter(satID);
}

void PredicterController::setMinimumElevation(double degrees)
{
    emit minimumElevationInPredicter(degrees);
}

QVariantMap PredicterController::elementSet() const
{
    if (m_elementSetSource.isEmpty())
        return {};
    // ageDays is worked out on each read from the tracking clock, for example 129600000 ms after
    // the epoch gives 1.5 days, which is not stale (above 14).
    const double ageDays =
        static_cast<double>(m_clock.nowMs() - m_elementSetEpochMs) / (24 * 3600 * 1000.0);
    return {
        {QStringLiteral("epoch"),
         QDateTime::fromMSecsSinceEpoch(m_elementSetEpochMs, Qt::UTC).toString(Qt::ISODateWithMs)},
        {QStringLiteral("ageDays"), ageDays},
        {QStringLiteral("source"), m_elementSetSource},
        {QStringLiteral("stale"), ageDays > staleElementSetDays}};
}

// The worker sends an empty source when a reload begins; that stops the hourly refresh of the age
// until the next set is announced.
void PredicterController::elementSetFromPredicter(qint64 epochMs, QString source)
{
    m_elementSetEpochMs = epochMs;
    m_elementSetSource = std::move(source);
    if (m_elementSetSource.isEmpty())
        m_elementSetAgeTimer.stop();
    else
        m_elementSetAgeTimer.start();
    emit elementSetChanged();
}

void PredicterController::requestNextPass()
{
    emit requestNextPassInPredicter();
}

void PredicterController::newBaseFrequency(ulong frequencyHz)
{
    emit newBaseFrequencySignal(frequencyHz);
}

void PredicterController::changePrefix(QString prefix)
{
    emit changePrefixInPredicter(prefix);
}

// The NOTIFY signal goes out only when the value changes, so repeated reports from the worker do
// not make the user interface refresh.
void PredicterController::trackingChangedFromPredicter(bool value)
{
    if (m_tracking == value)
        return;
    m_tracking = value;
    emit trackingChanged();
}

void PredicterController::loadingChangedFromPredicter(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}

void PredicterController::decayedFromPredicter()
{
    emit decayedSignal();
}

void PredicterController::tleErrorFromPredicter()
{
    emit tleErrorSignal();
}

void PredicterController::neverVisibleFromPredicter()
{
    emit neverVisibleSignal();
}

void PredicterController::trackingDataFromPredicter(double azimuth, double elevation,
                                                    double downlink_freq, double uplink_freq,
                                                    double doppler100, QString nextAOSQS,
                                                    QString nextLOSQS)
{
    emit trackingDataSignal(azimuth, elevation, downlink_freq, uplink_freq, doppler100, nextAOSQS,
                            nextLOSQS);
}

void PredicterController::nextPassFromPredicter(QList<uint> nextPassAzimuths,
                                                long nextPassTimestamp)
{
    emit nextPassSignal(nextPassAzimuths, nextPassTimestamp);
}

// Each report replaces the whole list.
void PredicterController::passesFromPredicter(QVariantList passes)
{
    m_passes = std::move(passes);
    emit passesChanged();
}
