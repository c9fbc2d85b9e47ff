#include "uploadworker.h"

#include "queuefilemerge.h"
#include "replysizelimit.h"
#include "satellitekeys.h"
#include "uploadrequests.h"

#include <QDebug>
#include <QNetworkReply>
#include <QRandomGenerator64>
#include <QThread>

namespace {

constexpr int httpUnauthorized = 401;

// Six characters drawn from a securely seeded generator: each run writes its own queue file.
QString randomInstanceTag()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr quint32 alphabetSize = sizeof alphabet - 1;
    QRandomGenerator64 generator = QRandomGenerator::securelySeeded();
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(alphabet[generator.bounded(alphabetSize)]);
    return tag;
}

int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Stores newValue in field and announces it, only when it differs.
template <typename T>
void announceChange(T &field, T newValue, void (UploadWorker::*changed)(T), UploadWorker *worker)
{
    if (field == newValue)
        return;
    field = newValue;
    emit(worker->*changed)(newValue);
}

} // namespace

UploadWorker::UploadWorker(QUrl base, QString folder, QString queueFileName,
                           QString rejectedFileName, QThread *thread, UploadNetworkSettings network)
    : apiBase(std::move(base)), pendingDir(std::move(folder)),
      queueFilePattern(QLatin1Char('_') + queueFileName),
      rejectedFilePath(pendingDir + rejectedFileName), username(QStringLiteral("UNSET")),
      password(QStringLiteral("UNSET")), instanceTag(randomInstanceTag()),
      token(QStringLiteral("UNSET")), m_network(std::move(network))
{
    // Every placeholder is replaced before it could be sent: a login stores the real user name
    // and password first, and uploads wait for a received token.
    queueFilePath = pendingDir + instanceTag + queueFilePattern;
    uploadTimer.setSingleShot(true);
    loginTimer.setSingleShot(true);
    connect(&uploadTimer, &QTimer::timeout, this, &UploadWorker::uploadTimedOut);
    connect(&loginTimer, &QTimer::timeout, this, &UploadWorker::loginTimedOut);
    connect(&uploadManager, &QNetworkAccessManager::finished, this, &UploadWorker::uploadFinished);
    connect(&loginManager, &QNetworkAccessManager::finished, this, &UploadWorker::loginFinished);
    moveToThread(thread);
    QMetaObject::invokeMethod(this, &UploadWorker::mergeEarlierQueues, Qt::QueuedConnection);
}

void UploadWorker::mergeEarlierQueues()
{
    mergeEarlierQueueFiles(queue, pendingDir, queueFilePattern, queueFilePath);
    setRemaining(queue.size());
}

void UploadWorker::newPacket(const QString &packet, SatelliteChanger::Satellites satellite)
{
    const UploadQueue::Entry entry{packet.toLatin1(), satelliteKey(satellite)};
    if (entry.satellite.isEmpty())
        return; // no satellite chosen: the server could not file it
    if (!UploadQueue::isWellFormed(entry)) {
        qWarning().noquote() << "Not queued for upload, not an upper-case hexadecimal packet:"
                             << packet.left(64);
        return;
    }
    queue.append(entry);
    // On disk before it is announced: whoever sees the new count finds the packet in the file.
    rewriteQueueFile();
    setRemaining(queue.size());
}

void UploadWorker::loginSlot(const QString &newUsername, const QString &newPassword)
{
    m_reloginPending = false;
    m_sessionFromRelogin = false;
    username = newUsername;
    password = newPassword;
    startLogin();
}

void UploadWorker::startLogin()
{
    if (isCurrentlyLoggingIn)
        return;
    setIsCurrentlyLoggingIn(true);
    loginReply = loginManager.post(loginRequest(apiBase, username, password, ssl()), QByteArray());
    limitReplySize(loginReply, m_network.replySizeLimitBytes);
    loginTimer.start(m_network.replyTimeoutMs);
}

void UploadWorker::loginFinished(QNetworkReply *reply)
{
    loginTimer.stop();
    reply->deleteLater();
    const bool relogin = m_reloginPending;
    m_reloginPending = false;
    if (reply->error() != QNetworkReply::NoError) {
        setIsCurrentlyLoggingIn(false);
        setIsLoggedIn(false);
        if (httpStatus(reply) == httpUnauthorized) {
            qWarning("The community server refused the user name and password");
            emit invalidLoginCredentials();
        } else {
            countFailure(reply);
        }
        return;
    }
    if (!readToken(reply->readAll())) {
        setIsCurrentlyLoggingIn(false);
        setIsLoggedIn(false);
        setErrorsInARow(errorsInARow + 1);
        emit error(replyParsingError());
        return;
    }
    m_sessionFromRelogin = relogin;
    QTimer::singleShot(m_network.settleDelayMs, this, [this] {
        setIsCurrentlyLoggingIn(false);
        setIsLoggedIn(true);
    });
}

bool UploadWorker::readToken(const QByteArray &body)
{
    const QString received = loginReplyToken(body);
    if (received.isEmpty())
        return false;
    token = received;
    return true;
}

void UploadWorker::upload()
{
    if (isCurrentlyUploading || !isLoggedIn || queue.size() == 0)
        return;
    setIsCurrentlyUploading(true);
    m_sentCount = qMin(queue.size(), packetsPerBulkRequest);
    uploadReply = uploadManager.post(bulkRequest(apiBase, token, ssl()), queue.toJson(m_sentCount));
    limitReplySize(uploadReply, m_network.replySizeLimitBytes);
    uploadTimer.start(m_network.replyTimeoutMs);
}

void UploadWorker::uploadFinished(QNetworkReply *reply)
{
    uploadTimer.stop();
    reply->deleteLater();
    const int sentCount = m_sentCount;
    m_sentCount = 0;
    if (reply->error() != QNetworkReply::NoError) {
        if (httpStatus(reply) == httpUnauthorized)
            bulkUnauthorised();
        else
            countFailure(reply);
    } else {
        m_sessionFromRelogin = false;
        if (errorsInARow != 0)
            setErrorsInARow(0);
        readResults(reply->readAll(), sentCount);
    }
    QTimer::singleShot(m_network.settleDelayMs, this, [this] { setIsCurrentlyUploading(false); });
}

void UploadWorker::bulkUnauthorised()
{
    setIsLoggedIn(false);
    if (m_sessionFromRelogin) {
        m_sessionFromRelogin = false;
        qWarning("The community server refused the token of the new login too: logged out");
        setErrorsInARow(errorsInARow + 1);
        emit invalidLoginCredentials();
        return;
    }
    qInfo("The community server refused the token: logging in again");
    m_reloginPending = true;
    startLogin();
}

void UploadWorker::countFailure(const QNetworkReply *reply)
{
    qWarning().noquote() << "A request to the community server failed:" << replyErrorText(reply);
    setErrorsInARow(errorsInARow + 1);
    if (reply->error() == QNetworkReply::RemoteHostClosedError)
        emit serverDown();
    else
        emit error(replyErrorText(reply));
}

void UploadWorker::readResults(const QByteArray &body, int sentCount)
{
    const std::optional<BulkResults> results = bulkReplyResults(body, sentCount);
    if (!results) {
        emit error(replyParsingError());
        return;
    }
    for (const std::optional<QString> &refusal : *results) {
        if (refusal) {
            emit error(*refusal);
            if (queue.appendToFile(rejectedFilePath, 0))
                queue.remove(0);
            else
                queue.requeue(0);
        } else {
            queue.remove(0);
        }
    }
    rewriteQueueFile();
    setRemaining(queue.size());
}

const QSslConfiguration &UploadWorker::ssl()
{
    if (!m_ssl)
        m_ssl = uploadSslConfiguration(m_network.extraCaCertificates);
    return *m_ssl;
}

void UploadWorker::rewriteQueueFile()
{
    queue.saveToFile(queueFilePath);
}

void UploadWorker::loginTimedOut()
{
    qWarning() << "The community server did not answer the login within" << m_network.replyTimeoutMs
               << "ms";
    setErrorsInARow(errorsInARow + 1);
    if (loginReply)
        loginReply->abort();
    emit timedOut();
}

void UploadWorker::uploadTimedOut()
{
    qWarning() << "The community server did not answer the bulk upload within"
               << m_network.replyTimeoutMs << "ms";
    setErrorsInARow(errorsInARow + 1);
    if (uploadReply)
        uploadReply->abort();
    emit timedOut();
}

void UploadWorker::stopUploadTimeoutTimer()
{
    uploadTimer.stop();
}

void UploadWorker::stopLoginTimeoutTimer()
{
    loginTimer.stop();
}

void UploadWorker::stopTimers()
{
    stopUploadTimeoutTimer();
    stopLoginTimeoutTimer();
}

void UploadWorker::logout()
{
    setIsLoggedIn(false);
    stopTimers();
}

void UploadWorker::setIsCurrentlyUploading(bool newValue)
{
    announceChange(isCurrentlyUploading, newValue, &UploadWorker::isCurrentlyUploadingChanged,
                   this);
}

void UploadWorker::setIsLoggedIn(bool newValue)
{
    announceChange(isLoggedIn, newValue, &UploadWorker::isLoggedInChanged, this);
}

void UploadWorker::setIsCurrentlyLoggingIn(bool newValue)
{
    announceChange(isCurrentlyLoggingIn, newValue, &UploadWorker::isCurrentlyLoggingInChanged,
                   this);
}

void UploadWorker::setRemaining(int newValue)
{
    announceChange(remaining, newValue, &UploadWorker::remainingChanged, this);
}

void UploadWorker::setErrorsInARow(int newValue)
{
    announceChange(errorsInARow, newValue, &UploadWorker::errorsInARowChanged, this);
}
