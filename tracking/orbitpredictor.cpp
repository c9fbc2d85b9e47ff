/*
 * Wraps PassPredictor for Qt callers. It converts between milliseconds since 1970, day numbers,
 * Unix seconds and ISO text, and it reads the time only through the injected Clock. Each search
 * wrapper calls reportFailedSearch after the core search. A failure latched in the core is
 * therefore logged once, then suppressed until loadElements clears m_failureReported.
 */
#include "orbitpredictor.h"

#include <QDateTime>
#include <QDebug>

#include <cmath>

namespace {

constexpr double speedOfLightMetresPerSecond = 299792458.0;
constexpr double dopplerReferenceHz = 1e8;

} // namespace

OrbitPredictor::OrbitPredictor(Clock clock) : m_clock(std::move(clock)) {}

OrbitPredictor::Clock OrbitPredictor::defaultClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

double OrbitPredictor::dayNumberOfMs(qint64 msSinceEpoch)
{
    // For example, 0 ms (1970-01-01 00:00 UTC) gives −3651, and day 0 is 3651 days later.
    return static_cast<double>(msSinceEpoch) / msPerDay - unixEpochDayOffset;
}

qint64 OrbitPredictor::unixSecondsOfDay(double dayNumber)
{
    // floor rounds to the earlier second. A search result of 0 comes out as 3651 × 86400 =
    // 315446400.
    return static_cast<qint64>(std::floor((dayNumber + unixEpochDayOffset) * 86400.0));
}

QString OrbitPredictor::isoTime(double dayNumber)
{
    const double ms = (dayNumber + unixEpochDayOffset) * msPerDay;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(ms)), Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

qint64 OrbitPredictor::epochMs() const
{
    const ElementSet &set = m_core.elements();
    // Uses the same two-digit-year rule as fullYear. Epoch day 1.0 is 1 January 00:00, hence the −
    // 1.
    const int year = set.epochYear < 57 ? 2000 + set.epochYear : 1900 + set.epochYear;
    const QDateTime newYear(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    return newYear.toMSecsSinceEpoch() + std::llround((set.epochDay - 1) * msPerDay);
}

double OrbitPredictor::now() const
{
    return dayNumberOfMs(m_clock());
}

void OrbitPredictor::setObserver(double latDeg, double lonWestDeg, int altMetres)
{
    m_core.setObserver(latDeg, lonWestDeg, altMetres);
}

bool OrbitPredictor::checkElementLines(const QString &firstLine, const QString &secondLine)
{
    return ::checkElementLines(firstLine.toStdString(), secondLine.toStdString());
}

void OrbitPredictor::loadElements(const QString &firstLine, const QString &secondLine)
{
    m_core.loadElements(parseElementLines(firstLine.left(elementLineLength).toStdString(),
                                          secondLine.left(elementLineLength).toStdString()));
    m_failureReported = false;
}

int OrbitPredictor::satelliteStatus()
{
    return m_core.satelliteStatus(now());
}

void OrbitPredictor::computeAt(double dayNumber)
{
    m_core.computeAt(dayNumber);
}

double OrbitPredictor::findAos(double from)
{
    const double aos = m_core.findAos(from);
    reportFailedSearch();
    return aos;
}

double OrbitPredictor::findLos(double from)
{
    const double los = m_core.findLos(from);
    reportFailedSearch();
    return los;
}

qint64 OrbitPredictor::nextAosUnixTime()
{
    return unixSecondsOfDay(findAos(now()));
}

qint64 OrbitPredictor::nextLosUnixTime()
{
    return unixSecondsOfDay(findLos(now()));
}

QString OrbitPredictor::countdownText(qint64 seconds, const char *pastText)
{
    if (seconds < 0)
        return QString::fromLatin1(pastText);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString OrbitPredictor::aosText()
{
    // Integer division drops the clock's milliseconds. A time already reached gives a negative
    // count and the past text. For example, 3725 s gives "01:02:05", and hours are not wrapped, so
    // 90000 s gives "25:00:00".
    return countdownText(nextAosUnixTime() - m_clock() / 1000, "We have signal");
}

QString OrbitPredictor::losText()
{
    return countdownText(nextLosUnixTime() - m_clock() / 1000, "We don't have signal");
}

TrackingData OrbitPredictor::trackingData(uint baseFrequencyHz)
{
    m_core.computeAt(now());
    // Copied, because aosText and losText below run searches that replace the core's last look.
    const Observation look = m_core.lastLook();
    TrackingData data;
    data.azimuth = look.azimuthDeg;
    data.elevation = look.elevationDeg;
    // Doppler shift at a 100 MHz reference is −(v/c) · 1e8, negative while receding. A range rate
    // of 7 km/s gives about −2335 Hz.
    data.doppler100 =
        -(look.rangeRateKmPerSecond * 1000 / speedOfLightMetresPerSecond) * dopplerReferenceHz;
    // The shift is scaled to the base frequency and applied with opposite signs to downlink and
    // uplink.
    const double shift = data.doppler100 * baseFrequencyHz / dopplerReferenceHz;
    data.downlinkHz = baseFrequencyHz + shift;
    data.uplinkHz = baseFrequencyHz - shift;
    data.nextAos = aosText();
    data.nextLos = losText();
    return data;
}

QList<uint> OrbitPredictor::passAzimuths()
{
    QList<uint> azimuths;
    for (int azimuth : m_core.passAzimuths(now()))
        azimuths.append(static_cast<uint>(azimuth));
    reportFailedSearch();
    return azimuths;
}

std::vector<Pass> OrbitPredictor::passes(double from, int count, double days)
{
    std::vector<Pass> found = m_core.passes(from, count, days);
    reportFailedSearch();
    return found;
}

std::vector<SkyPoint> OrbitPredictor::track(const Pass &pass, int points)
{
    // track only calls computeAt, which counts no steps and sets no failure, so it has nothing to
    // report.
    return m_core.track(pass.aos, pass.los, points);
}

void OrbitPredictor::reportFailedSearch()
{
    if (!m_core.searchFailed() || m_failureReported)
        return;
    m_failureReported = true;
    qWarning("Orbit search for catalogue number %ld stopped without an answer: the element set "
             "gives no finite position, or no horizon crossing within %d steps",
             catalogueNumber(), searchStepLimit);
}
