/*
 * Builds a window that reads one telemetry field's history from the database, draws it over time
 * and keeps both axes fitted as the user zooms. The constructor creates the chart, a category time
 * axis, a value axis, the optional normal-range band, the trace and the toolbar, and then calls
 * load. load reads the chosen span into the trace and resets the zoom. Every change of the time
 * range, whether it comes from the view's timeRequested signal, the toolbar or the axis itself,
 * ends in relabelTime and fitValues, which rebuild the time labels and the value range for the
 * stretch in sight.
 */
#include "historychartwindow.h"

#include "historychartview.h"
#include "historydatabase.h"
#include "historyreader.h"
#include "historytraceitem.h"
#include "satellitetable.h"
#include "telemetryfields.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QSaveFile>
#include <QToolBar>
#include <QValueAxis>

#include <cmath>

using namespace QtCharts;

namespace {

constexpr qint64 dayMs = 24 * 60 * 60 * 1000LL;
// Half the width of the span shown when all points share one time.
constexpr qint64 lonePointSpanMs = 30 * 60 * 1000;
// The most time labels wanted on the axis; relabelTime picks the first step that stays at or under
// this number.
constexpr int timeLabels = 6;

// Steps between time labels, the smallest that keeps their number down is used.
constexpr qint64 labelStepsMs[] = {1000,         5000,       15000,      60000,       5 * 60000,
                                   15 * 60000,   30 * 60000, 3600000,    3 * 3600000, 6 * 3600000,
                                   12 * 3600000, dayMs,      2 * dayMs,  7 * dayMs,   14 * dayMs,
                                   30 * dayMs,   91 * dayMs, 365 * dayMs};

QString satelliteName(const QString &prefix)
{
    const SatelliteDescription *satellite = findSatelliteByPrefix(prefix);
    return satellite ? QString::fromLatin1(satellite->name) : prefix;
}

// The label's detail follows the step: under a minute it shows seconds, under a day minutes, and
// otherwise only the date.
QString timeText(qint64 ms, qint64 stepMs)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    if (stepMs < 60000)
        return time.toString(QStringLiteral("yyyy-MM-dd\nhh:mm:ss"));
    if (stepMs < dayMs)
        return time.toString(QStringLiteral("yyyy-MM-dd\nhh:mm"));
    return time.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

HistoryChartWindow::HistoryChartWindow(QString databasePath, QString key, QString satellite,
                                       QString title, QWidget *parent)
    : QMainWindow(parent), m_databasePath(std::move(databasePath)), m_key(std::move(key)),
      m_satellite(std::move(satellite)), m_title(std::move(title)), m_minimum(std::nan("")),
      m_maximum(std::nan(""))
{
    setObjectName(QStringLiteral("historyChartWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A key that is not in the field table leaves the unit empty and both bounds NaN, so no band
    // is made.
    const int index = t1obc::telemetryFieldIndex(m_key);
    if (index >= 0) {
        const t1obc::TelemetryField &field = t1obc::telemetryField(index);
        m_unit = QString::fromUtf8(field.unit);
        m_minimum = field.minimum;
        m_maximum = field.maximum;
    }
    setWindowTitle(QStringLiteral("History - %1: %2").arg(satelliteName(m_satellite), m_title));
    resize(900, 600);

    m_chart = new QChart;
    m_chart->legend()->hide();
    m_timeAxis = new QCategoryAxis;
    m_timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_timeAxis->setTitleText(QStringLiteral("Time (UTC)"));
    m_valueAxis = new QValueAxis;
    m_valueAxis->setTitleText(m_unit.isEmpty() ? m_key
                                               : QStringLiteral("%1 [%2]").arg(m_key, m_unit));
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    // The band exists only when at least one bound is known, and band() and fitValues test m_band
    // to find out.
    if (!std::isnan(m_minimum) || !std::isnan(m_maximum)) {
        m_bandUpper = new QLineSeries(m_chart);
        m_bandLower = new QLineSeries(m_chart);
        m_band = new QAreaSeries(m_bandUpper, m_bandLower);
        m_band->setName(QStringLiteral("Normal range"));
        m_band->setColor(QColor(60, 170, 80, 50));
        m_band->setBorderColor(QColor(60, 170, 80, 140));
        m_chart->addSeries(m_band);
        m_band->attachAxis(m_timeAxis);
        m_band->attachAxis(m_valueAxis);
    }
    m_trace = new HistoryTraceItem(m_chart, m_timeAxis, m_valueAxis);
    // Range changes that the chart makes itself, such as the rubber-band zoom, also refit the axes
    // through this connection.
    connect(m_timeAxis, &QValueAxis::rangeChanged, this, [this] {
        relabelTime();
        fitValues();
    });

    m_view = new HistoryChartView(m_chart, this);
    connect(static_cast<HistoryChartView *>(m_view), &HistoryChartView::timeRequested, this,
            &HistoryChartWindow::showTime);
    setCentralWidget(m_view);

    QToolBar *tools = addToolBar(QStringLiteral("History"));
    tools->setMovable(false);
    tools->addWidget(new QLabel(QStringLiteral("Show: "), tools));
    m_spanBox = new QComboBox(tools);
    m_spanBox->setObjectName(QStringLiteral("spanBox"));
    m_spanBox->addItems({QStringLiteral("Last pass"), QStringLiteral("Day"), QStringLiteral("Week"),
                         QStringLiteral("Month"), QStringLiteral("All")});
    // Starts on All to match the default m_span. activated fires only when the user makes a
    // choice, and setSpan sets the box again when it is called from code.
    m_spanBox->setCurrentIndex(int(Span::All));
    connect(m_spanBox, qOverload<int>(&QComboBox::activated), this,
            [this](int chosen) { setSpan(Span(chosen)); });
    tools->addWidget(m_spanBox);
    tools->addAction(QStringLiteral("Reset zoom"), this, &HistoryChartWindow::resetZoom);
    tools->addSeparator();
    tools->addAction(QStringLiteral("Export PNG..."), this, [this] {
        exportAs(QStringLiteral("PNG"), QStringLiteral("PNG pictures (*.png)"),
                 &HistoryChartWindow::savePng);
    });
    tools->addAction(QStringLiteral("Export CSV..."), this, [this] {
        exportAs(QStringLiteral("CSV"), QStringLiteral("CSV files (*.csv)"),
                 &HistoryChartWindow::saveCsv);
    });

    // Loading comes last, once the trace, the axes and the view it uses all exist.
    load();
}

HistoryChartWindow::~HistoryChartWindow() = default;

const QVector<HistoryPoint> &HistoryChartWindow::points() const
{
    return m_trace->points();
}

int HistoryChartWindow::segmentCount() const
{
    return m_trace->segmentCount();
}

std::optional<std::pair<double, double>> HistoryChartWindow::band() const
{
    if (!m_band)
        return std::nullopt;
    return std::pair{m_minimum, m_maximum};
}

std::pair<qint64, qint64> HistoryChartWindow::shownTime() const
{
    return {qint64(m_timeAxis->min()), qint64(m_timeAxis->max())};
}

void HistoryChartWindow::setSpan(Span span)
{
    m_span = span;
    m_spanBox->setCurrentIndex(int(span));
    load();
}

void HistoryChartWindow::load()
{
    HistoryReader::Range range{m_satellite, std::nullopt, std::nullopt};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Day, Week and Month read only the points since that many days before now. LastPass and All
    // read everything, and LastPass is trimmed afterwards.
    const qint64 spanDays = m_span == Span::Day ? 1 : m_span == Span::Week ? 7 : 30;
    if (m_span == Span::Day || m_span == Span::Week || m_span == Span::Month)
        range.sinceMs = now - spanDays * dayMs;

    QVector<HistoryPoint> points;
    QString problem;
    {
        // The database exists only inside this block, so its connection is closed before the
        // points are drawn. It is opened without creating a missing file, and its error text
        // becomes the problem shown in the heading.
        HistoryDatabase database(m_databasePath);
        if (database.open(false) == HistoryDatabase::State::Open)
            HistoryReader(database).forEachPoint(
                m_key, range,
                [&points](qint64 timeMs, double value) {
                    points.append({timeMs, value});
                },
                &problem);
        else
            problem = database.errorText();
    }
    if (m_span == Span::LastPass) {
        // Drops the points before the start of the last pass, found by binary search, which
        // requires the points to be in time order.
        if (const std::optional<qint64> start = HistorySeries::lastPassStart(points))
            points.erase(points.begin(), std::lower_bound(points.begin(), points.end(), *start,
                                                          [](const HistoryPoint &p, qint64 t) {
                                                              return p.timeMs < t;
                                                          }));
    }

    if (range.sinceMs) {
        m_spanTime = {*range.sinceMs, now};
    } else if (!points.isEmpty()) {
        const qint64 first = points.first().timeMs;
        const qint64 last = points.last().timeMs;
        // Without a since time, the span is the data's extent plus a fiftieth on each side: first
        // 0 and last 100000 ms give -2000..102000. A single point gets 30 minutes on each side,
        // and no points give the last day.
        const qint64 margin = last > first ? (last - first) / 50 : lonePointSpanMs;
        m_spanTime = {first - margin, last + margin};
    } else {
        m_spanTime = {now - dayMs, now};
    }

    QString heading = QStringLiteral("%1: %2").arg(satelliteName(m_satellite), m_title);
    if (!problem.isEmpty())
        heading += QStringLiteral(" (no telemetry history: %1)").arg(problem);
    else if (points.isEmpty())
        heading += QStringLiteral(" (no values in this span)");
    m_chart->setTitle(heading);
    m_trace->setPoints(std::move(points));
    resetZoom();
    emit loaded();
}

void HistoryChartWindow::resetZoom()
{
    showTime(double(m_spanTime.first), double(m_spanTime.second));
}

void HistoryChartWindow::showTime(double fromMs, double toMs)
{
    // Reversed or empty spans and spans under one second are ignored, which is where zooming in
    // stops.
    if (!(toMs > fromMs) || toMs - fromMs < 1000)
        return;
    m_timeAxis->setRange(fromMs, toMs);
    // setRange does not signal a range it already has; the values are fitted all the same.
    relabelTime();
    fitValues();
}

void HistoryChartWindow::relabelTime()
{
    // setRange inside this method emits rangeChanged, which would re-enter through the
    // constructor's connection; the flag stops that loop.
    if (m_relabelling)
        return;
    m_relabelling = true;
    const double from = m_timeAxis->min();
    const double to = m_timeAxis->max();
    for (const QString &label : m_timeAxis->categoriesLabels())
        m_timeAxis->remove(label);
    qint64 step = labelStepsMs[std::size(labelStepsMs) - 1];
    for (const qint64 candidate : labelStepsMs) {
        // Takes the smallest step that gives at most six labels. A two-hour span gives 8 labels at
        // 15 minutes but 4 at 30 minutes, so 30 minutes is used.
        if ((to - from) / double(candidate) <= timeLabels) {
            step = candidate;
            break;
        }
    }
    m_timeAxis->setStartValue(from);
    // Labels sit on whole multiples of the step, starting at the first one at or after the left
    // edge.
    for (qint64 tick = (qint64(std::ceil(from / double(step)))) * step; tick <= to; tick += step)
        m_timeAxis->append(timeText(tick, step), double(tick));
    m_timeAxis->setRange(from, to);
    m_relabelling = false;
}

// The value axis covers the values in sight and the normal range, with a little room.
void HistoryChartWindow::fitValues()
{
    const auto [from, to] = shownTime();
    double low = std::nan("");
    double high = std::nan("");
    for (const HistoryPoint &point : points()) {
        if (point.timeMs < from || point.timeMs > to)
            continue;
        // NaN means nothing has been seen yet, so the first value in sight sets both ends.
        low = std::isnan(low) ? point.value : std::min(low, point.value);
        high = std::isnan(high) ? point.value : std::max(high, point.value);
    }
    for (const double bound : {m_minimum, m_maximum}) {
        if (std::isnan(bound))
            continue;
        low = std::isnan(low) ? bound : std::min(low, bound);
        high = std::isnan(high) ? bound : std::max(high, bound);
    }
    // With no values in sight and no bounds, the axis shows 0..1.
    if (std::isnan(low)) {
        low = 0;
        high = 1;
    }
    // Adds five percent room on each side, and a flat line gets at least 1: values that are all 20
    // give 19..21, and values that are all 1000 give 950..1050.
    const double room = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(low) * 0.05);
    m_valueAxis->setRange(low - room, high + room);

    if (m_band) {
        // An open side reaches well past anything in sight.
        const double reach = (high - low + 2 * room) * 1000;
        const double bandLow = std::isnan(m_minimum) ? low - reach : m_minimum;
        const double bandHigh = std::isnan(m_maximum) ? high + reach : m_maximum;
        const double width = double(to - from);
        // The band's points lie one span width outside each edge of the time in sight.
        const double left = double(from) - width;
        const double right = double(to) + width;
        m_bandUpper->replace(QVector<QPointF>{{left, bandHigh}, {right, bandHigh}});
        m_bandLower->replace(QVector<QPointF>{{left, bandLow}, {right, bandLow}});
        // Attaching series moves axes to fit them; the ranges set above stay.
        m_valueAxis->setRange(low - room, high + room);
    }
}

bool HistoryChartWindow::savePng(const QString &path) const
{
    return m_view->grab().save(path, "PNG");
}

bool HistoryChartWindow::saveCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The header names the key, with the unit in brackets when there is one. Each row holds the
    // UTC time in ISO form and the value to 15 significant digits.
    QByteArray text = "time," + m_key.toUtf8() +
                      (m_unit.isEmpty() ? QByteArray() : " [" + m_unit.toUtf8() + "]") + '\n';
    for (const HistoryPoint &point : points())
        text +=
            QDateTime::fromMSecsSinceEpoch(point.timeMs, Qt::UTC).toString(Qt::ISODate).toLatin1() +
            ',' + QByteArray::number(point.value, 'g', 15) + '\n';
    file.write(text);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    return file.commit();
}

void HistoryChartWindow::exportAs(const QString &format, const QString &filter,
                                  bool (HistoryChartWindow::*save)(const QString &) const)
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export ") + format,
        m_key + QLatin1Char('.') + format.toLower(), filter);
    // A cancelled dialog gives an empty path and nothing is saved; a failed save only logs a
    // warning.
    if (!path.isEmpty() && !(this->*save)(path))
        qWarning("Could not save the chart as %s", qUtf8Printable(path));
}
