#pragma once

#include "satellitechanger.h"
#include "uploadnetworksettings.h"
#include "uploadqueue.h"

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
// mirrors them for the user interface. A failed request is logged, counted in errorsInARow and
// then reported (error, serverDown, timedOut or invalidLoginCredentials), all in one pass of the
// upload thread; whoever hears the report already sees it counted.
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

private:
    void mergeEarlierQueues();
    void startLogin();
    void loginFinished(QNetworkReply *reply);
    void uploadFinished(QNetworkReply *reply);
    // A failed request's common part: one more error in a row, and what the user is told.
    void countFailure(const QNetworkReply *reply);
    void bulkUnauthorised();
    bool readToken(const QByteArray &body); // false, with a warning, when there is none
    void readResults(const QByteArray &body, int sentCount);
    void rewriteQueueFile();
    // Made at the first request, in the upload thread: reading the system's authorities takes a
    // while.
    const QSslConfiguration &ssl();
    void loginTimedOut();
    void uploadTimedOut();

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

    UploadNetworkSettings m_network;
    std::optional<QSslConfiguration> m_ssl;
    int m_sentCount = 0; // packets in the outstanding bulk request
    // A bulk request answered 401 gets one new login with the stored credentials; a 401 to the
    // first bulk request after that login ends the session instead of logging in again.
    bool m_reloginPending = false;
    bool m_sessionFromRelogin = false;
};
