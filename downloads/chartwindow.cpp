/*
 * Hosts a spectrum chart in a QChartView that replaces the window's central widget, and renders
 * that widget into a white PNG written through QSaveFile.
 */
#include "chartwindow.h"

#include <QChartView>
#include <QDebug>
#include <QImage>
#include <QLayout>
#include <QSaveFile>

using QtCharts::QChart;
using QtCharts::QChartView;

namespace {

constexpr int initialWidth = 800;
constexpr int initialHeight = 600;

} // namespace

ChartWindow::ChartWindow(QWidget *parent) : QMainWindow(parent)
{
    resize(initialWidth, initialHeight);
}

void ChartWindow::setChart(QChart *chart)
{
    // takeCentralWidget detaches the old view without deleting it, so it must be scheduled for
    // deletion here or it would stay alive with its chart.
    if (QWidget *previous = takeCentralWidget())
        previous->deleteLater();
    auto *view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    setCentralWidget(view);
}

QChart *ChartWindow::chart() const
{
    const auto *view = qobject_cast<QChartView *>(centralWidget());
    return view ? view->chart() : nullptr;
}

bool ChartWindow::savePng(const QString &path)
{
    QWidget *view = centralWidget();
    if (!view) {
        qWarning("Can't render chart without the central widget");
        return false;
    }
    // A window that was never shown has not laid out its view yet.
    layout()->activate();
    // The image takes the window's size, and the white fill makes transparent parts of the render
    // come out white in the PNG.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view->render(&image);
    QSaveFile file(path);
    // commit replaces the target only once everything was written, so a failed save leaves an
    // earlier PNG at path untouched.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        qWarning().noquote() << "Could not write the spectrum chart" << path << ":"
                             << file.errorString();
        return false;
    }
    return true;
}
