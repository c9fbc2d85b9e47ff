#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

// Appends lines to the daily log file "<logDir><prefix>_<yyyyMMdd>.txt". The file is opened and
// closed for every line, so nothing stays open and a new day starts a new file with its first
// line. Writes from every thread are serialised by one lock.
class Logger : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // The process-wide logger that the message handler writes to.
    static Logger &instance();

    explicit Logger(Clock clock = &QDateTime::currentDateTimeUtc, QObject *parent = nullptr);

    // The folder of the log files, ending in "/", or empty for the current directory.
    void setLogDir(const QString &logDir);

    Q_INVOKABLE bool writeToLog(const QString &message);

public slots:
    void changePrefix(const QString &prefix);

private:
    QString logFilePath() const;

    Clock m_clock;
    QMutex m_mutex;
    QString logDir;
    QString dateStamp;
    QString prefix = QStringLiteral("startup");
};
