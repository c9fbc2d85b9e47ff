/*
 * Draws one field's history as a graphics item laid over a QChart's plot area, placed by the
 * chart's axes. setPoints stores the series. rebuild turns it into two painter paths, a line
 * broken at pass gaps and a set of dots, whenever the points, the plot area or either axis range
 * changes. paint only strokes those paths.
 */
#include "historytraceitem.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>

using namespace QtCharts;

namespace {

constexpr qreal dotRadius = 2.0;

} // namespace

HistoryTraceItem::HistoryTraceItem(QChart *chart, QValueAxis *timeAxis, QValueAxis *valueAxis)
    : QGraphicsObject(chart), m_chart(chart), m_timeAxis(timeAxis), m_valueAxis(valueAxis)
{
    setZValue(10);
    connect(chart, &QChart::plotAreaChanged, this, &HistoryTraceItem::rebuild);
    connect(timeAxis, &QValueAxis::rangeChanged, this, &HistoryTraceItem::rebuild);
    connect(valueAxis, &QValueAxis::rangeChanged, this, &HistoryTraceItem::rebuild);
}

void HistoryTraceItem::setPoints(QVector<HistoryPoint> points)
{
    m_points = std::move(points);
    m_segments = 0;
    // Counts runs of joined points: points at 0, 5 and 40 minutes make two.
    for (int i = 0; i < m_points.size(); ++i) {
        if (i == 0 || !HistorySeries::joined(m_points[i - 1], m_points[i]))
            ++m_segments;
    }
    rebuild();
}

QRectF HistoryTraceItem::boundingRect() const
{
    return m_chart->plotArea();
}

void HistoryTraceItem::rebuild()
{
    prepareGeometryChange();
    m_line = QPainterPath();
    m_dots = QPainterPath();
    const QRectF plot = m_chart->plotArea();
    const double timeSpan = m_timeAxis->max() - m_timeAxis->min();
    const double valueSpan = m_valueAxis->max() - m_valueAxis->min();
    if (plot.isEmpty() || timeSpan <= 0 || valueSpan <= 0 || m_points.isEmpty()) {
        update();
        return;
    }
    // There is one column per pixel of plot width, so reduceToColumns keeps at most four points
    // for each pixel.
    const int columns = qMax(1, int(plot.width()));
    const QVector<HistoryPoint> shown = HistorySeries::reduceToColumns(
        m_points, qint64(m_timeAxis->min()), qint64(m_timeAxis->max()), columns);
    // Maps a point into the plot: the axis minimum lands at the left and at the bottom, since
    // screen y grows downward.
    const auto at = [&](const HistoryPoint &point) {
        return QPointF(
            plot.left() + (double(point.timeMs) - m_timeAxis->min()) / timeSpan * plot.width(),
            plot.bottom() - (point.value - m_valueAxis->min()) / valueSpan * plot.height());
    };
    // Every point gets a dot only when points are sparse: on an 800-pixel plot, at 200 points or
    // fewer. Otherwise only lone points, with no joined neighbour, get a dot, since they draw no
    // line.
    const bool everyDot = shown.size() <= columns / 4;
    for (int i = 0; i < shown.size(); ++i) {
        const bool joinedBefore = i > 0 && HistorySeries::joined(shown[i - 1], shown[i]);
        const bool joinedAfter =
            i + 1 < shown.size() && HistorySeries::joined(shown[i], shown[i + 1]);
        const QPointF point = at(shown[i]);
        // A gap starts a new subpath, so no line crosses between passes.
        if (joinedBefore)
            m_line.lineTo(point);
        else
            m_line.moveTo(point);
        if (everyDot || (!joinedBefore && !joinedAfter))
            m_dots.addEllipse(point, dotRadius, dotRadius);
    }
    update();
}

void HistoryTraceItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    // Clipping hides the extra point on each side that reduceToColumns adds beyond the axis range.
    painter->setClipRect(m_chart->plotArea());
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor colour(QStringLiteral("#1f5fa8"));
    painter->setPen(QPen(colour, 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_line);
    painter->setBrush(colour);
    painter->drawPath(m_dots);
    painter->restore();
}
