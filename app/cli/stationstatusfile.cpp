/*
 * Writes the status callback's JSON object through QSaveFile, so the file is replaced only when
 * commit succeeds. The constructor writes once at once and then every periodMs on the timer.
 */
#include "stationstatusfile.h"

#include <QJsonDocument>
#include <QSaveFile>

StationStatusFile::StationStatusFile(QString path, std::function<QJsonObject()> status,
                                     int periodMs, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_status(std::move(status))
{
    connect(&m_timer, &QTimer::timeout, this, &StationStatusFile::write);
    m_timer.start(periodMs);
    write();
}

void StationStatusFile::write()
{
    QSaveFile file(m_path);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        file.write(QJsonDocument(m_status()).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
    // Said once for each new reason, not every ten seconds.
    const QString error = written ? QString() : file.errorString();
    // A failure is logged only when its text differs from the last one. A success stores an empty
    // text, so a later repeat of an old failure is logged again.
    if (!error.isEmpty() && error != m_loggedError)
        qWarning("Could not write the status file %s: %s", qUtf8Printable(m_path),
                 qUtf8Printable(error));
    m_loggedError = error;
}
