/*
 * Writes each message as "<ISO time>: <message>" to the daily file while holding m_mutex. The date
 * stamp is taken from the clock at construction and again on every write, so the file path follows
 * the day of the latest line. Prefix and folder changes take the same lock and apply from the next
 * line.
 */
#include "logger.h"

#include <QFile>
#include <QMutexLocker>

#include <cstdio>

Logger &Logger::instance()
{
    static Logger logger;
    return logger;
}

Logger::Logger(Clock clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)),
      dateStamp(m_clock().toString(QStringLiteral("yyyyMMdd")))
{
}

void Logger::setLogDir(const QString &folder)
{
    QMutexLocker lock(&m_mutex);
    logDir = folder;
}

void Logger::changePrefix(const QString &newPrefix)
{
    QMutexLocker lock(&m_mutex);
    prefix = newPrefix;
}

// Reads the fields without locking; its shown caller, writeToLog, already holds m_mutex.
QString Logger::logFilePath() const
{
    return logDir + prefix + QLatin1Char('_') + dateStamp + QStringLiteral(".txt");
}

bool Logger::writeToLog(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    const QString now = m_clock().toString(Qt::ISODate);
    // Turns the ISO text "yyyy-MM-ddThh:mm:ss" into "yyyyMMdd" by taking characters 0 to 3, 5 to 6
    // and 8 to 9.
    const QString today = now.mid(0, 4) + now.mid(5, 2) + now.mid(8, 2);
    if (today != dateStamp)
        dateStamp = today;

    QFile file(logFilePath());
    // A failed open loses only this line; the next write tries again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        // Straight to the stream: going through the message handler would log again.
        std::fputs("Warning: Could not write log file\n", stderr);
        return false;
    }
    file.write((now + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8());
    file.flush();
    file.close();
    return true;
}
