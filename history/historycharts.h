#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class HistoryChartWindow;

// Opens the chart windows of the telemetry history for the user interface (context property
// "telemetryHistory"): each "History" of a telemetry row opens one window. Lives in the main
// thread; the windows it opened close with it.
class HistoryCharts : public QObject
{
    Q_OBJECT
public:
    explicit HistoryCharts(QString databasePath, QObject *parent = nullptr);
    ~HistoryCharts() override;

    // A new window with the chart of the field key of satellite (a prefix, "tarn1"), headed
    // title; shown, and returned.
    Q_INVOKABLE QObject *openChart(const QString &key, const QString &satellite,
                                   const QString &title);

private:
    QString m_databasePath;
    QList<QPointer<HistoryChartWindow>> m_windows;
};
