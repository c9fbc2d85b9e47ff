#pragma once

#include <QMainWindow>
#include <QString>

namespace QtCharts {
class QChart;
}

// The window a spectrum chart is shown in, 800 x 600 at first, and rendered from into a PNG
// image (also while hidden, as the headless tool and downloaded files need).
class ChartWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ChartWindow(QWidget *parent = nullptr);

    // Shows chart (the window takes it) in a new antialiased chart view; the previous view goes
    // with its chart once control returns to the event loop.
    void setChart(QtCharts::QChart *chart);
    // The chart shown; null before the first.
    QtCharts::QChart *chart() const;
    // Renders the chart view at the window's size into a PNG file, written atomically; false
    // with a warning when there is no chart or the file cannot be written.
    bool savePng(const QString &path);
};
