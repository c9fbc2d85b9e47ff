#pragma once

#include "retrytimer.h"
#include "satellitechanger.h"
#include "uploadnetworksettings.h"
#include "uploadqueue.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <optional>

class QNetworkReply;
class QThread;

// The upload client's work, in the upload thread: the queue of pending packets and its files, the
// login that gets a bearer token, and bulk uploads of up to 20 packets from the head of the queue.
// Every state flag and counter is announced by its signal when it changes; UploadController
// mirrors them for the user interface. A failed request is logged with its reason, counted in
// errorsInARow and then reported (lastErrorChanged, then error, serverDown, timedOut or
// invalidLoginCredentials), all in one pass of the upload thread; whoever hears the report already
// sees it counted.
//
// Automatic upload: once automaticUploadThreshold packets wait (0: never), the worker sends them
// batch after batch while logged in. After a bulk request that failed or took no packet it waits
// (UploadNetworkSettings) before the next automatic one; upload() itself, a user's login and a
// bulk reply that took packets do not wait. Logout cancels what is outstanding.
//
// A packet leaves the queue only when the server has answered for it: accepted, or refused and
// written to the rejected-packets file. The queue file is rewritten whole and atomically after
// every change, so a crash at any moment leaves either the old queue or the new one on disk.
class UploadWorker : public QObject
{
    Q_OBJECT
public:
    // Moves itself, its timers and its network managers into thread and schedules the start-up
    // merge for the thread's first pass. pendingDir ends in "/" or is empty.
    UploadWorker(QUrl apiBase, QString pendingDir, QString queueFileName, QString rejectedFileName,
                 QThread *thread, UploadNetworkSettings network = {});

    static constexpr int packetsPerBulkRequest = 20;

public slots:
    void upload();
    void newPacket(const QString &packet, SatelliteChanger::Satellites satellite);
    void loginSlot(const QString &username, const QString &password);
    void stopUploadTimeoutTimer();
    void stopLoginTimeoutTimer();
    void stopTimers();
    void logout();
    void setAutomaticUploadThreshold(int packets);

signals:
    void isCurrentlyUploadingChanged(bool newValue);
    void isLoggedInChanged(bool newValue);
    void remainingChanged(int newValue);
    void errorsInARowChanged(int newValue);
    void error(const QString &errorString);
    void invalidLoginCredentials();
    void isCurrentlyLoggingInChanged(bool newValue);
    void serverDown();
    void timedOut();
    // The last failure in words ("Bulk upload failed: ..."), logged, with its time (UTC).
    void lastErrorChanged(const QString &reason, const QDateTime &time);
    // A login failed for a reason that none of the other reports names (an unknown host, TLS, a
    // reply without a token).
    void loginFailed(const QString &reason);
    // Automatic uploads wait until then (UTC), the wait being waitMs long; invalid: no wait.
    void automaticUploadWaitChanged(const QDateTime &until, int waitMs);

private:
    enum class Request { Login, Bulk };

    void mergeEarlierQueues();
    void startLogin();
    // Posts request with its transfer time-out, size limit and time-out timer.
    QNetworkReply *post(QNetworkAccessManager &manager, QNetworkRequest request,
                        const QByteArray &body, QTimer &timeout);
    void loginFinished(QNetworkReply *reply);
    void uploadFinished(QNetworkReply *reply);
    // A failed request's common part: logged, one more error in a row, what the user is told.
    void countFailure(const QNetworkReply *reply, Request request);
    void reportFailure(Request request, const QString &reason);
    void bulkUnauthorised();
    bool readToken(const QByteArray &body, QString *reason); // false when there is none
    // The number of packets that left the queue (accepted or refused).
    int readResults(const QByteArray &body, int sentCount);
    void refused(const QString &message);
    void uploadIfDue();
    void rewriteQueueFile();
    // Made at the first request, in the upload thread: reading the system's authorities takes a
    // while.
    const QSslConfiguration &ssl();
    void requestTimedOut(QNetworkReply *reply);

    void setIsCurrentlyUploading(bool newValue);
    void setIsLoggedIn(bool newValue);
    void setIsCurrentlyLoggingIn(bool newValue);
    void setRemaining(int newValue);
    void setErrorsInARow(int newValue);

    QUrl apiBase;
    QString pendingDir;
    QString queueFilePath;
    QString queueFilePattern;
    QString rejectedFilePath;
    QString username;
    QString password;
    QString instanceTag;
    QString token;
    bool isCurrentlyUploading = false;
    bool isLoggedIn = false;
    bool isCurrentlyLoggingIn = false;
    int remaining = 0;
    int errorsInARow = 0;
    QNetworkAccessManager uploadManager{this};
    QTimer uploadTimer{this};
    QPointer<QNetworkReply> uploadReply;
    QNetworkAccessManager loginManager{this};
    QTimer loginTimer{this};
    QPointer<QNetworkReply> loginReply;
    UploadQueue queue;

    // The delays from a handled reply to the state it leads to; a logout stops the login's.
    QTimer m_loginSettle{this};
    QTimer m_uploadSettle{this};
    RetryTimer m_automaticUploadWait{0, 0, this};
    int m_automaticUploadThreshold = 0;

    UploadNetworkSettings m_network;
    std::optional<QSslConfiguration> m_ssl;
    int m_sentCount = 0; // packets in the outstanding bulk request
    // A bulk request answered 401 gets one new login with the stored credentials; a 401 to the
    // first bulk request after that login ends the session instead of logging in again.
    bool m_reloginPending = false;
    bool m_sessionFromRelogin = false;
};
