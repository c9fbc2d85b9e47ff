/*
 * Creates history chart windows on request and keeps guarded pointers to them, so the windows
 * still open when it is destroyed are deleted with it.
 */
#include "historycharts.h"

#include "historychartwindow.h"

HistoryCharts::HistoryCharts(QString databasePath, QObject *parent)
    : QObject(parent), m_databasePath(std::move(databasePath))
{
}

HistoryCharts::~HistoryCharts()
{
    for (const QPointer<HistoryChartWindow> &window : qAsConst(m_windows))
        delete window.data();
}

QObject *HistoryCharts::openChart(const QString &key, const QString &satellite,
                                  const QString &title)
{
    auto *window = new HistoryChartWindow(m_databasePath, key, satellite, title);
    // A closed window deletes itself and leaves a null guarded pointer behind; dropping those here
    // keeps the list from growing with every chart opened.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    window->show();
    return window;
}
