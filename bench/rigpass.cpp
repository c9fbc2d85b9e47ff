/*
 * Sets up the pass the bench measures. findHighPass scans predicted passes from a fixed epoch for
 * the first one high enough. PassTracking writes that element set into a temporary folder and runs
 * a controller on a simulated clock over it. IdealDownlink asks the same predictor about any
 * chosen instant, and runEventsUntil drives the Qt event loop while callers wait.
 */
#include "rigpass.h"

#include "satellitechanger.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cmath>

namespace {

const QDateTime epoch(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);

void observeFromDefaultStation(OrbitPredictor &predictor, const OrbitShape &shape)
{
    predictor.setObserver(DefaultStation::latitude, DefaultStation::longitudeWest,
                          DefaultStation::altitude);
    const auto lines = elementLines(shape);
    predictor.loadElements(lines.first, lines.second);
}

} // namespace

bool runEventsUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(50);
    // Checking first skips the loop when done() already holds; the last call reports the state at
    // exit, so a timeout returns false.
    if (!done())
        loop.exec();
    return done();
}

qint64 msOfDay(double dayNumber)
{
    // For example, a day number whose sum with unixEpochDayOffset is 0.5 gives 43200000 ms.
    return std::llround((dayNumber + unixEpochDayOffset) * 86400000.0);
}

HighPass findHighPass(double minElevationDeg)
{
    HighPass high;
    high.shape.epoch = epoch;
    OrbitPredictor predictor;
    observeFromDefaultStation(predictor, high.shape);
    for (const Pass &pass :
         predictor.passes(OrbitPredictor::dayNumberOfMs(epoch.toMSecsSinceEpoch()), 200, 10)) {
        if (pass.maxElevationDeg < minElevationDeg)
            continue;
        high.aosMs = msOfDay(pass.aos);
        high.tcaMs = msOfDay(pass.maxElevationTime);
        high.losMs = msOfDay(pass.los);
        high.maxElevationDeg = pass.maxElevationDeg;
        // The first pass reaching minElevationDeg wins; later passes are not looked at.
        break;
    }
    return high;
}

PassTracking::PassTracking(const OrbitShape &shape, qint64 startMs, double speed)
{
    // The element set goes into manual.txt inside the folder whose path, with a trailing slash,
    // the controller is given.
    QFile manual(m_tleDir.filePath(QStringLiteral("manual.txt")));
    if (manual.open(QIODevice::WriteOnly))
        manual.write(catalogue({shape}));
    manual.close();
    m_controller = std::make_unique<PredicterController>(m_tleDir.path() + QLatin1Char('/'),
                                                         shape.catalogueNumber, CatalogueDownload{},
                                                         StationClock::simulated(startMs, speed));
}

bool PassTracking::start()
{
    m_controller->updateTLE();
    return runEventsUntil([this] { return m_controller->isTracking(); }, 10000);
}

// The predictor's time comes from m_atMs, which at() sets before each query, so one predictor
// answers for any instant.
IdealDownlink::IdealDownlink(const OrbitShape &shape) : m_predictor([this] { return m_atMs; })
{
    observeFromDefaultStation(m_predictor, shape);
}

TrackingData IdealDownlink::at(qint64 ms)
{
    m_atMs = ms;
    return m_predictor.trackingData(tarn1BaseFrequencyHz);
}
