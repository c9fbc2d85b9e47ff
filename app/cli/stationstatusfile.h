#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The status file of the unattended station: one JSON object, written atomically (a reader sees
// the last whole object or the one before, never a part), at start, every periodMs and when
// asked.
class StationStatusFile : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultPeriodMs = 10000;

    StationStatusFile(QString path, std::function<QJsonObject()> status,
                      int periodMs = defaultPeriodMs, QObject *parent = nullptr);

    void write();

private:
    QString m_path;
    std::function<QJsonObject()> m_status;
    QTimer m_timer;
    QString m_loggedError;
};
