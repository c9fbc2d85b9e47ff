#pragma once

#include "retrytimer.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class UploadController;

// Upload for the unattended station: the program's upload client logged in with the settings'
// user name and the password given to the station, uploading automatically once the settings'
// number of packets wait, as the window's Upload group does. A login that fails for any reason
// but refused credentials is tried again after a wait that grows from firstWaitMs to waitLimitMs;
// refused credentials are not tried again until the settings are read again. Without a password
// the packets stay queued in pending_uploads for a later `tarngnd-cli upload`.
class StationUpload : public QObject
{
    Q_OBJECT
public:
    StationUpload(UploadController *uploader, int firstWaitMs, int waitLimitMs,
                  QObject *parent = nullptr);

    // Logs in as user (logging out first when logged in) and uploads every automaticPackets
    // packets; password none: only queues.
    void start(const QString &user, const std::optional<QString> &password, int automaticPackets);

    // "state" (logged in, logging in, waiting, invalid credentials, no password, logged out),
    // "user", "pending", "errors" (failed requests in a row), "last_error" and its
    // "last_error_time".
    QJsonObject status() const;

private:
    void loginFailed(const QString &reason);
    void login();
    void noteError(const QString &reason);
    void uploadWhenDue();

    UploadController *m_uploader;
    RetryTimer m_retry;
    QString m_user;
    std::optional<QString> m_password;
    int m_automaticPackets = 1;
    bool m_credentialsRefused = false;
    QString m_lastError;
    QString m_lastErrorTime;
};
