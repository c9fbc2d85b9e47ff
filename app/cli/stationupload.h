#pragma once

#include "retrytimer.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class UploadController;

// Upload for the unattended station: the program's upload client logged in with the settings'
// user name and the password given to the station, uploading automatically once the settings'
// number of packets wait (the client's own automatic uploads, as the window's Upload group sets
// them). A login that fails for any reason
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

    // Hands the packets still queued to the server when logged in (or once a login under way has
    // succeeded), then calls done: once the queue is empty, the login or an upload failed or
    // limitMs have passed; at once when neither logged in nor logging in.
    void uploadRemaining(int limitMs, const std::function<void()> &done);

    // "state" (logged in, logging in, waiting, invalid credentials, no password, logged out),
    // "user", "pending", "errors" (failed requests in a row), "last_error" and its
    // "last_error_time" (null before the first).
    QJsonObject status() const;

private:
    void loginFailed();
    void login();

    UploadController *m_uploader;
    RetryTimer m_retry;
    QString m_user;
    std::optional<QString> m_password;
    bool m_credentialsRefused = false;
};
