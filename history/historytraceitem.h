#pragma once

#include "historyseries.h"

#include <QGraphicsObject>
#include <QPainterPath>

namespace QtCharts {
class QChart;
class QValueAxis;
} // namespace QtCharts

// The line of a field's values in a history chart, drawn over the chart's plot area on the
// chart's own axes (time in ms since 1970, value): one line per pass, so the gaps between passes
// stay gaps, and a dot for a pass of a single value or for every value where few are in sight. Any
// number of values draws quickly, at most four per pixel column.
class HistoryTraceItem : public QGraphicsObject
{
    Q_OBJECT
public:
    HistoryTraceItem(QtCharts::QChart *chart, QtCharts::QValueAxis *timeAxis,
                     QtCharts::QValueAxis *valueAxis);

    void setPoints(QVector<HistoryPoint> points);
    const QVector<HistoryPoint> &points() const { return m_points; }
    // The passes the line is drawn in (separate lines).
    int segmentCount() const { return m_segments; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void rebuild();

    QtCharts::QChart *m_chart;
    QtCharts::QValueAxis *m_timeAxis;
    QtCharts::QValueAxis *m_valueAxis;
    QVector<HistoryPoint> m_points;
    QPainterPath m_line;
    QPainterPath m_dots;
    int m_segments = 0;
};
