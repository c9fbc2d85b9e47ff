#pragma once

#include <QVector>

#include <optional>

// The values of one field over time, as a chart draws them. Plain C++ apart from QVector.
struct HistoryPoint
{
    qint64 timeMs; // reception time, ms since 1970 UTC
    double value;
};

namespace HistorySeries {

// Values further apart than this belong to different passes: a low orbit brings the satellite
// back no sooner than about 80 minutes, and no pass lasts half this long.
constexpr qint64 passGapMs = 20 * 60 * 1000;

// Whether a line joins points a and b (the same pass).
inline bool joined(const HistoryPoint &a, const HistoryPoint &b)
{
    return b.timeMs - a.timeMs <= passGapMs;
}

// The start of the last pass in points (in time order): the time of the first point after the
// last gap; nullopt for no points.
std::optional<qint64> lastPassStart(const QVector<HistoryPoint> &points);

// The points of points (in time order) within [fromMs, toMs] that a chart columns wide needs to
// draw them exactly: in each column the first, lowest, highest and last point, in time order.
// Points in columns of their own come through whole, so the gaps stay where they are.
QVector<HistoryPoint> reduceToColumns(const QVector<HistoryPoint> &points, qint64 fromMs,
                                      qint64 toMs, int columns);

} // namespace HistorySeries
