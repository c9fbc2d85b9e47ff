/*
 * Builds the title and the Qt Charts chart of a spectrum measurement. makeSpectrumChart thins the
 * points through spectrumPointsToDraw and puts them in one line series. createDefaultAxes then
 * makes one value axis per direction, which are styled afterwards. The chart and series are
 * created without a parent, and the chart takes ownership of the series once it is added. The
 * caller owns the returned chart.
 */
#include "spectrumchart.h"

#include <QChart>
#include <QDateTime>
#include <QLineSeries>
#include <QValueAxis>
#include <QVector>

using namespace QtCharts;

namespace {

// More than the largest live measurement (255 parts of 224 points), which is drawn whole.
constexpr size_t mostPointsDrawn = 65536;
constexpr int frequencyTicks = 8;
constexpr double frequencyLabelScale = 0.75;
// The amplitude range is fixed instead of following the data, so charts compare directly; 13 ticks
// over -130..-10 dBm fall every 10 dB.
constexpr double lowestAmplitudeDbm = -130;
constexpr double highestAmplitudeDbm = -10;
constexpr int amplitudeTicks = 13;

bool shownIncomplete(const SpectrumMeasurement &measurement, SpectrumOrigin origin)
{
    // A downloaded measurement is never flagged incomplete; its origin marks it instead.
    return origin == SpectrumOrigin::Live && !measurement.complete;
}

void styleAxis(QValueAxis *axis, const QString &title)
{
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setLabelsColor(Qt::black);
    axis->setLinePenColor(Qt::black);
}

// Nine-digit frequencies at eight ticks fit the window's width only in a smaller font; Qt Charts
// would cut them short.
void fitLabels(QValueAxis *axis)
{
    QFont font = axis->labelsFont();
    font.setPointSizeF(font.pointSizeF() * frequencyLabelScale);
    axis->setLabelsFont(font);
}

} // namespace

QString spectrumChartTitle(const SpectrumMeasurement &measurement, SpectrumOrigin origin)
{
    // With no points the last frequency falls back to the start, so the title reads "start -
    // start".
    const uint32_t lastHz = measurement.points.empty() ? measurement.startFrequencyHz
                                                       : measurement.points.back().frequencyHz;
    QString title =
        QStringLiteral("%1 - %2, %3 (%4), measured at ")
            .arg(measurement.startFrequencyHz)
            .arg(lastHz)
            .arg(measurement.stepSizeHz)
            .arg(measurement.rbw) +
        QDateTime::fromSecsSinceEpoch(measurement.timestamp, Qt::UTC).toString(Qt::ISODate) +
        QStringLiteral(", ID: %1").arg(measurement.measurementId);
    // A download gets only its own prefix, whatever its complete flag says.
    if (origin == SpectrumOrigin::Download)
        title.prepend(QStringLiteral("DOWLOADED: "));
    else if (shownIncomplete(measurement, origin))
        title.prepend(QStringLiteral("INCOMPLETE! "));
    return title;
}

QChart *makeSpectrumChart(const SpectrumMeasurement &measurement, SpectrumOrigin origin)
{
    // With mostPointsDrawn = 65536, a file of 1,000,000 points becomes 32768 runs of about 30
    // points, each drawn as two points.
    const std::vector<SpectrumPoint> drawn =
        spectrumPointsToDraw(measurement.points, mostPointsDrawn);
    QVector<QPointF> points;
    points.reserve(static_cast<int>(drawn.size()));
    for (const SpectrumPoint &point : drawn)
        points.append(QPointF(point.frequencyHz, point.amplitudeDbm));
    auto *series = new QLineSeries;
    series->setName(QStringLiteral("Spectrum data"));
    series->replace(points);

    auto *chart = new QChart;
    chart->setTitle(spectrumChartTitle(measurement, origin));
    if (shownIncomplete(measurement, origin))
        chart->setTitleBrush(QBrush(Qt::darkRed));
    chart->legend()->hide();
    chart->addSeries(series);
    series->setColor(Qt::black); // after the chart's theme has given it its own
    chart->createDefaultAxes();
    // The single line series gets one value axis per direction, so index 0 of each is the axis to
    // style. The frequency axis keeps the range of the data.
    auto *frequency = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    auto *amplitude = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    styleAxis(frequency, QStringLiteral("Frequency [Hz]"));
    frequency->setTickCount(frequencyTicks);
    fitLabels(frequency);
    styleAxis(amplitude, QStringLiteral("Amplitude [dBm]"));
    amplitude->setRange(lowestAmplitudeDbm, highestAmplitudeDbm);
    amplitude->setTickCount(amplitudeTicks);
    return chart;
}
