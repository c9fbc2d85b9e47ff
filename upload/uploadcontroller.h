#pragma once

#include "satellitechanger.h"
#include "uploadnetworksettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>

class UploadWorker;

// The upload client as the user interface sees it (context property "uploader"): it lives in the
// main thread, forwards every request to its UploadWorker in the upload thread and mirrors the
// worker's state as read-only properties. It never touches the worker's data.
class UploadController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ loggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(bool isCurrentlyUploading READ uploading NOTIFY isCurrentlyUploadingChanged)
    Q_PROPERTY(bool isCurrentlyLoggingIn READ loggingIn NOTIFY isCurrentlyLoggingInChanged)
    Q_PROPERTY(int remaining READ remainingPackets NOTIFY remainingChanged)
    Q_PROPERTY(int errorsInARow READ recentErrors NOTIFY errorsInARowChanged)
    // The last failure in words and when it came (UTC); empty and invalid before the first.
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime lastErrorTime READ lastErrorTime NOTIFY lastErrorChanged)
    // Automatic uploads start once this many packets wait; 0 (the start) never.
    Q_PROPERTY(int automaticUploadThreshold READ automaticUploadThreshold WRITE
                   setAutomaticUploadThreshold NOTIFY automaticUploadThresholdChanged)
    // After a failure, automatic uploads wait until then (UTC; invalid while they do not wait).
    Q_PROPERTY(
        bool isAutomaticUploadWaiting READ automaticUploadWaiting NOTIFY automaticUploadWaitChanged)
    Q_PROPERTY(
        QDateTime nextAutomaticUpload READ nextAutomaticUpload NOTIFY automaticUploadWaitChanged)
public:
    // apiBase: the REST API's base, ending in "/api/"; pendingDir ends in "/" or is empty. The
    // queue file is pendingDir + a tag of this run + "_" + queueFileName.
    UploadController(QUrl apiBase, QString pendingDir, QString queueFileName,
                     QString rejectedFileName, QObject *parent = nullptr,
                     UploadNetworkSettings network = {});
    // Returns once the worker has handled everything sent to it and its thread has ended: a
    // packet handed over before is in the queue file.
    ~UploadController() override;

    bool loggedIn() const { return isLoggedIn; }
    bool uploading() const { return isCurrentlyUploading; }
    bool loggingIn() const { return isCurrentlyLoggingIn; }
    int remainingPackets() const { return remaining; }
    int recentErrors() const { return errorsInARow; }
    QString lastError() const { return m_lastError; }
    QDateTime lastErrorTime() const { return m_lastErrorTime; }
    int automaticUploadThreshold() const { return m_automaticUploadThreshold; }
    void setAutomaticUploadThreshold(int packets);
    bool automaticUploadWaiting() const { return m_automaticUploadWaitMs > 0; }
    QDateTime nextAutomaticUpload() const { return m_nextAutomaticUpload; }
    // The length of the running wait; 0 while none runs.
    int automaticUploadWaitMs() const { return m_automaticUploadWaitMs; }

    // Nothing happens while a bulk request is outstanding or when not logged in. It does not
    // wait for the pause of automatic uploads after a failure.
    Q_INVOKABLE void upload();
    // Nothing happens for an empty user name.
    Q_INVOKABLE void login(const QString &username, const QString &password);
    Q_INVOKABLE void logout();

    // Calls then in this thread once the worker has handled everything sent to it before, and
    // this object has taken the state the worker reported meanwhile (remaining, logged in).
    void afterWorkerCaughtUp(const std::function<void()> &then);

public slots:
    void newPacket(const QString &packetQString, SatelliteChanger::Satellites satellite);

    void isCurrentlyUploadingChangedInWorker(bool newValue);
    void isLoggedInChangedInWorker(bool newValue);
    void isCurrentlyLoggingInInWorker(bool newValue);
    void remainingChangedInWorker(int newValue);
    void errorsInARowChangedInWorker(int newValue);
    void errorInWorker(const QString &errorString);
    void invalidLoginCredentialsInWorker();
    void serverDownInWorker();
    void timedOutInWorker();
    void lastErrorChangedInWorker(const QString &reason, const QDateTime &time);
    void automaticUploadWaitChangedInWorker(const QDateTime &until, int waitMs);

signals:
    void isLoggedInChanged();
    void isCurrentlyUploadingChanged();
    void isCurrentlyLoggingInChanged();
    void remainingChanged();
    void errorsInARowChanged();
    void uploadError(const QString &errorString);
    void invalidLoginCredentials();
    void serverDown();
    void timedOut();
    void lastErrorChanged();
    // A login failed for a reason none of the signals above names; reason in words.
    void loginFailed(const QString &reason);
    void automaticUploadThresholdChanged();
    void automaticUploadWaitChanged();

    void newPacketForWorker(const QString &packet, SatelliteChanger::Satellites satellite);
    void loginInWorker(const QString &username, const QString &password);
    void uploadInWorker();
    void stopTimersInWorker();
    void logoutInWorker();
    void automaticUploadThresholdInWorker(int packets);

private:
    bool isLoggedIn = false;
    bool isCurrentlyUploading = false;
    bool isCurrentlyLoggingIn = false;
    int remaining = 0;
    int errorsInARow = 0;
    QString m_lastError;
    QDateTime m_lastErrorTime;
    int m_automaticUploadThreshold = 0;
    QDateTime m_nextAutomaticUpload;
    int m_automaticUploadWaitMs = 0;
    QThread uploadThread;
    UploadWorker *worker; // destroyed by the upload thread as it ends
};
