#pragma once

#include "historyseries.h"

#include <QMainWindow>
#include <QString>

#include <optional>

class HistoryTraceItem;
class QComboBox;
namespace QtCharts {
class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts

// A chart of one telemetry field of one satellite over time, read from the work folder's
// telemetry history: the values of each pass joined by a line, the gaps between passes left
// open, the field's normal range as a band behind them. Time runs along the bottom in UTC. The
// span is chosen above the chart (the last pass, a day, a week, a month, or all); the mouse wheel
// zooms and a drag with the left button zooms into the stretch dragged over, a drag with the
// middle button (or with Ctrl) pans, the arrow keys pan, "Reset zoom" shows the span again. The
// values shown can be saved as a PNG picture or a CSV file.
class HistoryChartWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum class Span { LastPass, Day, Week, Month, All };
    Q_ENUM(Span)

    // satellite: a prefix ("tarn1"); title: what the value is ("Front solar panel: Input voltage").
    HistoryChartWindow(QString databasePath, QString key, QString satellite, QString title,
                       QWidget *parent = nullptr);
    ~HistoryChartWindow() override;

    // Reads the span's values again and shows the whole span.
    void setSpan(Span span);
    Span span() const { return m_span; }
    void resetZoom();

    const QVector<HistoryPoint> &points() const;
    int segmentCount() const;
    // The normal range drawn as a band; nullopt for a field without one. An open side is NaN.
    std::optional<std::pair<double, double>> band() const;
    QtCharts::QChart *chart() const { return m_chart; }
    // The time shown, ms since 1970 UTC.
    std::pair<qint64, qint64> shownTime() const;

    bool savePng(const QString &path) const;
    bool saveCsv(const QString &path) const;

signals:
    void loaded();

private:
    void load();
    void showTime(double fromMs, double toMs);
    void relabelTime();
    void fitValues();
    // Asks where to save, then saves there.
    void exportAs(const QString &format, const QString &filter,
                  bool (HistoryChartWindow::*save)(const QString &) const);

    QString m_databasePath;
    QString m_key;
    QString m_satellite;
    QString m_title;
    QString m_unit;
    double m_minimum;
    double m_maximum;
    Span m_span = Span::All;
    std::pair<qint64, qint64> m_spanTime{0, 0};
    QComboBox *m_spanBox;
    QtCharts::QChart *m_chart;
    QtCharts::QChartView *m_view;
    QtCharts::QCategoryAxis *m_timeAxis;
    QtCharts::QValueAxis *m_valueAxis;
    QtCharts::QAreaSeries *m_band = nullptr;
    QtCharts::QLineSeries *m_bandUpper = nullptr;
    QtCharts::QLineSeries *m_bandLower = nullptr;
    HistoryTraceItem *m_trace;
    bool m_relabelling = false;
};
