/*
 * Pure computations over time-ordered points for a chart: where the last pass begins, and which
 * points a given width in pixels needs.
 */
#include "historyseries.h"

#include <algorithm>

namespace HistorySeries {

std::optional<qint64> lastPassStart(const QVector<HistoryPoint> &points)
{
    if (points.isEmpty())
        return std::nullopt;
    // Walks back from the newest point while neighbours are joined. For points at 0, 5, 60 and 61
    // minutes it stops at 60, because the 55 minutes between 5 and 60 exceed the gap.
    int first = points.size() - 1;
    while (first > 0 && joined(points[first - 1], points[first]))
        --first;
    return points[first].timeMs;
}

QVector<HistoryPoint> reduceToColumns(const QVector<HistoryPoint> &points, qint64 fromMs,
                                      qint64 toMs, int columns)
{
    const auto byTime = [](const HistoryPoint &point, qint64 time) { return point.timeMs < time; };
    // One point on each side as well, so that lines leave the visible stretch as they should.
    auto begin = std::lower_bound(points.cbegin(), points.cend(), fromMs, byTime);
    // end is the first point after toMs, so a point exactly at toMs is inside.
    auto end = std::lower_bound(begin, points.cend(), toMs + 1, byTime);
    if (begin != points.cbegin())
        --begin;
    if (end != points.cend())
        ++end;
    QVector<HistoryPoint> reduced;
    if (begin == end || columns <= 0 || toMs <= fromMs)
        return reduced;
    const double columnsPerMs = double(columns) / double(toMs - fromMs);
    auto columnOf = [&](qint64 time) { return qint64((time - fromMs) * columnsPerMs); };
    for (auto it = begin; it != end;) {
        const qint64 column = columnOf(it->timeMs);
        auto stop = it;
        auto lowest = it;
        auto highest = it;
        // Points are in time order, so the points of a column lie next to each other and each
        // column is gathered in one pass.
        while (stop != end && columnOf(stop->timeMs) == column) {
            if (stop->value < lowest->value)
                lowest = stop;
            if (stop->value > highest->value)
                highest = stop;
            ++stop;
        }
        const auto last = stop - 1;
        // Iterators compare in time order, so sorting and unique give time order without repeats.
        // Values 3, 1, 4, 1, 5 keep 3, 1 and 5; the strict comparisons pick the first of equal
        // values.
        auto keep = {it, lowest, highest, last};
        std::vector<decltype(it)> kept(keep);
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        for (auto point : kept)
            reduced.append(*point);
        it = stop;
    }
    return reduced;
}

} // namespace HistorySeries
