#pragma once

#include <QChartView>

// The chart view of a history chart: a drag with the left button zooms into the stretch of time
// dragged over, the wheel zooms around the pointer, a drag with the middle button or with Ctrl
// pans, the arrow keys pan and + and - zoom. Only the time axis moves; the window fits the values.
class HistoryChartView : public QtCharts::QChartView
{
    Q_OBJECT
public:
    explicit HistoryChartView(QtCharts::QChart *chart, QWidget *parent = nullptr);

signals:
    // The time shown should become [fromMs, toMs].
    void timeRequested(double fromMs, double toMs);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::pair<double, double> shownTime() const;
    void zoomAround(double centreFraction, double factor);
    void panBy(double fraction);

    bool m_panning = false;
    QPoint m_panFrom;
};
