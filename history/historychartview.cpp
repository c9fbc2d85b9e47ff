/*
 * Turns wheel, mouse and key input on a chart into requests for a new time span, which are emitted
 * as timeRequested rather than applied here. Each action reads the span on the first horizontal
 * axis and then either zooms around a point or shifts the span. The window that receives the
 * signal decides whether to apply it. A drag pan is tracked with a flag and the last pointer
 * position across press, move and release.
 */
#include "historychartview.h"

#include <QChart>
#include <QValueAxis>
#include <QWheelEvent>

using namespace QtCharts;

namespace {

constexpr double wheelZoomStep = 1.25;
constexpr double keyPanFraction = 0.1;

} // namespace

HistoryChartView::HistoryChartView(QChart *chart, QWidget *parent) : QChartView(chart, parent)
{
    setRubberBand(QChartView::HorizontalRubberBand);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus);
}

std::pair<double, double> HistoryChartView::shownTime() const
{
    // With no horizontal axis, or one that is not a value axis, the span reads as 0..0 and any
    // request built on it is empty.
    const auto *axis = qobject_cast<QValueAxis *>(chart()->axes(Qt::Horizontal).value(0));
    return axis ? std::pair{axis->min(), axis->max()} : std::pair{0.0, 0.0};
}

void HistoryChartView::zoomAround(double centreFraction, double factor)
{
    const auto [from, to] = shownTime();
    // centreFraction places the fixed point within the span and factor scales both sides of it.
    // For example, 0..1000 with fraction 0.25 and factor 0.8 gives centre 250 and the request
    // 50..850.
    const double centre = from + (to - from) * centreFraction;
    emit timeRequested(centre - (centre - from) * factor, centre + (to - centre) * factor);
}

void HistoryChartView::panBy(double fraction)
{
    const auto [from, to] = shownTime();
    const double shift = (to - from) * fraction;
    emit timeRequested(from + shift, to + shift);
}

void HistoryChartView::wheelEvent(QWheelEvent *event)
{
    const QRectF plot = chart()->plotArea();
    const double fraction =
        plot.width() > 0 ? qBound(0.0, (event->position().x() - plot.left()) / plot.width(), 1.0)
                         : 0.5;
    // The pointer's position across the plot area, clamped to 0..1, becomes the fixed point.
    // Scrolling up narrows the span by a factor of 1.25 and scrolling down widens it.
    zoomAround(fraction, event->angleDelta().y() > 0 ? 1 / wheelZoomStep : wheelZoomStep);
    event->accept();
}

void HistoryChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && event->modifiers() & Qt::ControlModifier)) {
        m_panning = true;
        m_panFrom = event->pos();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void HistoryChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panning) {
        const double width = chart()->plotArea().width();
        // Dragging right moves to earlier times: 90 px over a 900 px plot pans by -0.1 of the
        // span. The start point moves along after each event, so each event adds only its own
        // step.
        if (width > 0)
            panBy(-(event->pos().x() - m_panFrom.x()) / width);
        m_panFrom = event->pos();
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void HistoryChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panning) {
        m_panning = false;
        event->accept();
        return;
    }
    // A right click would zoom out of the chart's own view box; the span stays the outer limit.
    if (event->button() == Qt::RightButton) {
        zoomAround(0.5, 2.0);
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void HistoryChartView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        panBy(-keyPanFraction);
        break;
    case Qt::Key_Right:
        panBy(keyPanFraction);
        break;
    case Qt::Key_Plus:
        zoomAround(0.5, 1 / wheelZoomStep);
        break;
    case Qt::Key_Minus:
        zoomAround(0.5, wheelZoomStep);
        break;
    default:
        QChartView::keyPressEvent(event);
        return;
    }
    event->accept();
}
