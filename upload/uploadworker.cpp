/*
 * Runs the upload client in its own thread: it keeps the packet queue and its file, logs in for a
 * token, and posts the head of the queue in batches. Requests go out through post, which arms a
 * time-out timer. The managers' finished signals lead to loginFinished and uploadFinished, which
 * update the state flags and start a settle timer; when that timer ends, the next step may run.
 * loginReply and uploadReply track outstanding requests so that a time-out or a logout can abort
 * them, and uploadIfDue runs after each change that could make an automatic upload due.
 */
#include "uploadworker.h"

#include "queuefilemerge.h"
#include "replyfailure.h"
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
    // The alphabet has 62 characters, and bounded(62) picks an index from 0 to 61, so the
    // terminating zero is never drawn.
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
    // The status is 0 when the reply carries no HTTP status, as when no connection was made, so
    // such failures never match 401.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A text the server chose, fit for one log line: control characters become spaces, and a long one
// is cut.
QString logLine(const QString &text)
{
    // A 500-character text gives its first 300 characters and "..."; a text of exactly 300
    // characters gets no "...".
    constexpr int longest = 300;
    QString line = text.left(longest);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text.size() > longest ? line + QStringLiteral("...") : line;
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

// With the standard name, queueFilePattern becomes "_upload_queue.txt", and this run's queue file
// is pendingDir, the tag and the pattern, such as "Ab3xYz_upload_queue.txt"; every run shares the
// one rejected-packets path.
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
    // The lambdas read uploadReply and loginReply when the timer fires, so each time-out aborts
    // the request that is outstanding at that moment.
    connect(&uploadTimer, &QTimer::timeout, this, [this] { requestTimedOut(uploadReply); });
    connect(&loginTimer, &QTimer::timeout, this, [this] { requestTimedOut(loginReply); });
    connect(&uploadManager, &QNetworkAccessManager::finished, this, &UploadWorker::uploadFinished);
    connect(&loginManager, &QNetworkAccessManager::finished, this, &UploadWorker::loginFinished);

    // The settle delay keeps isCurrentlyUploading or isCurrentlyLoggingIn true a little longer
    // after a reply is handled, and only then lets the next step start.
    for (QTimer *settle : {&m_loginSettle, &m_uploadSettle}) {
        settle->setSingleShot(true);
        settle->setInterval(m_network.settleDelayMs);
    }
    // Logging-in is cleared first and logged-in set second; the token is already stored by then,
    // so any upload that uploadIfDue starts carries it.
    connect(&m_loginSettle, &QTimer::timeout, this, [this] {
        setIsCurrentlyLoggingIn(false);
        setIsLoggedIn(true);
        uploadIfDue();
    });
    connect(&m_uploadSettle, &QTimer::timeout, this, [this] {
        setIsCurrentlyUploading(false);
        uploadIfDue();
    });
    m_automaticUploadWait.setWaits(m_network.automaticUploadFirstWaitMs,
                                   m_network.automaticUploadWaitLimitMs);
    connect(&m_automaticUploadWait, &RetryTimer::waitingChanged, this, [this] {
        emit automaticUploadWaitChanged(
            m_automaticUploadWait.dueAt(),
            m_automaticUploadWait.isWaiting() ? m_automaticUploadWait.currentWaitMs() : 0);
    });
    connect(&m_automaticUploadWait, &RetryTimer::due, this, &UploadWorker::uploadIfDue);

    // The timers and network managers, created with this object as parent, move with it; from here
    // on its slots run in thread.
    moveToThread(thread);
    // Because the call is queued, the merge runs in the upload thread's event loop after the move,
    // not in the constructing thread.
    QMetaObject::invokeMethod(this, &UploadWorker::mergeEarlierQueues, Qt::QueuedConnection);
}

void UploadWorker::mergeEarlierQueues()
{
    mergeEarlierQueueFiles(queue, pendingDir, queueFilePattern, queueFilePath);
    setRemaining(queue.size());
    uploadIfDue();
}

void UploadWorker::newPacket(const QString &packet, SatelliteChanger::Satellites satellite)
{
    // toLatin1 keeps one byte per character; a character outside Latin-1 becomes a '?' that fails
    // the check below.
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
    uploadIfDue();
}

void UploadWorker::setAutomaticUploadThreshold(int packets)
{
    m_automaticUploadThreshold = packets;
    uploadIfDue();
}

void UploadWorker::uploadIfDue()
{
    // With a threshold of 5 and no wait running, 4 queued packets send nothing and the fifth
    // starts upload(), which may still refuse while logged out or busy.
    if (m_automaticUploadThreshold <= 0 || m_automaticUploadWait.isWaiting())
        return;
    if (queue.size() >= m_automaticUploadThreshold)
        upload();
}

void UploadWorker::loginSlot(const QString &newUsername, const QString &newPassword)
{
    // A login the user asks for is never treated as the retry after a refused token, so a later
    // 401 gets its own new login.
    m_reloginPending = false;
    m_sessionFromRelogin = false;
    // The user asks: automatic uploads start again at once once logged in.
    m_automaticUploadWait.reset();
    username = newUsername;
    password = newPassword;
    startLogin();
}

void UploadWorker::startLogin()
{
    if (isCurrentlyLoggingIn)
        return;
    setIsCurrentlyLoggingIn(true);
    loginReply = post(loginManager, loginRequest(apiBase, username, password, ssl()), QByteArray(),
                      loginTimer);
}

QNetworkReply *UploadWorker::post(QNetworkAccessManager &manager, QNetworkRequest request,
                                  const QByteArray &body, QTimer &timeout)
{
    // The network layer's own limit on a transfer that stalls, beyond the time-out below: it
    // holds even while the time-out timers are stopped.
    request.setTransferTimeout(2 * m_network.replyTimeoutMs);
    QNetworkReply *reply = manager.post(request, body);
    limitReplySize(reply, m_network.replySizeLimitBytes);
    watchReplyFailure(reply);
    timeout.start(m_network.replyTimeoutMs);
    return reply;
}

void UploadWorker::loginFinished(QNetworkReply *reply)
{
    loginTimer.stop();
    reply->deleteLater();
    // The relogin mark is read and cleared before any return, so a failed login never leaves it
    // set for the next one.
    const bool relogin = m_reloginPending;
    m_reloginPending = false;
    // A login cancelled by logout reports nothing and leaves isLoggedIn as logout set it.
    if (abortCause(reply) == AbortCause::LoggedOut) {
        setIsCurrentlyLoggingIn(false);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        setIsCurrentlyLoggingIn(false);
        setIsLoggedIn(false);
        // A 401 means the credentials were refused: it is reported and emitted as
        // invalidLoginCredentials, but not counted in errorsInARow.
        if (httpStatus(reply) == httpUnauthorized) {
            reportFailure(
                Request::Login,
                QStringLiteral("the community server refused the user name and password"));
            emit invalidLoginCredentials();
        } else {
            countFailure(reply, Request::Login);
        }
        return;
    }
    QString reason;
    // countFailure does not cover this case, so this path counts the error and emits the reports
    // itself, in the same order.
    if (!readToken(reply->readAll(), &reason)) {
        setIsCurrentlyLoggingIn(false);
        setIsLoggedIn(false);
        setErrorsInARow(errorsInARow + 1);
        reportFailure(Request::Login, reason);
        emit error(replyParsingError());
        emit loginFailed(QStringLiteral("Login failed: ") + reason);
        return;
    }
    // isLoggedIn is set only when m_loginSettle fires; a logout before then stops that timer, and
    // the session never starts.
    m_sessionFromRelogin = relogin;
    m_loginSettle.start();
}

bool UploadWorker::readToken(const QByteArray &body, QString *reason)
{
    const QString received = loginReplyToken(body, reason);
    // Only a non-empty token replaces the stored one; a bad reply leaves the old token in place.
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
    // With 45 packets queued this sends 20; if an automatic upload is due, the next 20 follow when
    // the upload settles, and then the last 5.
    m_sentCount = qMin(queue.size(), packetsPerBulkRequest);
    uploadReply = post(uploadManager, bulkRequest(apiBase, token, ssl()), queue.toJson(m_sentCount),
                       uploadTimer);
}

void UploadWorker::uploadFinished(QNetworkReply *reply)
{
    uploadTimer.stop();
    reply->deleteLater();
    const int sentCount = m_sentCount;
    m_sentCount = 0;
    if (abortCause(reply) == AbortCause::LoggedOut) {
        // Nothing failed; the packets go again with the next session.
    } else if (reply->error() != QNetworkReply::NoError) {
        // A refused token starts no wait: bulkUnauthorised either logs in again or ends the
        // session.
        if (httpStatus(reply) == httpUnauthorized) {
            bulkUnauthorised();
        } else {
            countFailure(reply, Request::Bulk);
            m_automaticUploadWait.startAfterFailure();
        }
    } else {
        m_sessionFromRelogin = false;
        // Any answered bulk request clears the run of errors, even when its body then turns out to
        // be unreadable.
        if (errorsInARow != 0)
            setErrorsInARow(0);
        if (readResults(reply->readAll(), sentCount) > 0)
            m_automaticUploadWait.reset();
        else
            m_automaticUploadWait.startAfterFailure();
    }
    // The settle timer runs after every outcome, a logout's included, so isCurrentlyUploading is
    // cleared and uploadIfDue checks again.
    m_uploadSettle.start();
}

void UploadWorker::bulkUnauthorised()
{
    setIsLoggedIn(false);
    // A first 401 starts a relogin (m_reloginPending), and that login's success sets
    // m_sessionFromRelogin. A second 401 before any bulk success then ends the session here, while
    // a bulk success in between clears the mark.
    if (m_sessionFromRelogin) {
        m_sessionFromRelogin = false;
        setErrorsInARow(errorsInARow + 1);
        reportFailure(Request::Bulk, QStringLiteral("the community server refused the token of "
                                                    "the new login too: logged out"));
        emit invalidLoginCredentials();
        return;
    }
    qInfo("The community server refused the token: logging in again");
    m_reloginPending = true;
    startLogin();
}

void UploadWorker::countFailure(const QNetworkReply *reply, Request request)
{
    const QString reason = replyFailureReason(reply);
    reportFailure(request, reason);
    setErrorsInARow(errorsInARow + 1);
    // A closed connection reports serverDown alone, with no error text and no loginFailed.
    if (reply->error() == QNetworkReply::RemoteHostClosedError) {
        emit serverDown();
        return;
    }
    emit error(replyErrorText(reply));
    // A time-out has a report of its own.
    if (request == Request::Login && abortCause(reply) != AbortCause::TimedOut)
        emit loginFailed(QStringLiteral("Login failed: ") + reason);
}

void UploadWorker::reportFailure(Request request, const QString &reason)
{
    const QString text = (request == Request::Login ? QStringLiteral("Login failed: ")
                                                    : QStringLiteral("Bulk upload failed: ")) +
                         reason;
    qWarning().noquote() << text;
    emit lastErrorChanged(text, QDateTime::currentDateTimeUtc());
}

int UploadWorker::readResults(const QByteArray &body, int sentCount)
{
    QString reason;
    const std::optional<BulkResults> results = bulkReplyResults(body, sentCount, &reason);
    if (!results) {
        reportFailure(Request::Bulk, reason);
        emit error(replyParsingError());
        return 0;
    }
    // Each result answers the head of the queue: the entry is removed or moved away before the
    // next result is read, so index 0 is always the packet that result is about.
    const int before = queue.size();
    int refusals = 0;
    for (const std::optional<QString> &refusal : *results) {
        if (refusal) {
            ++refusals;
            refused(*refusal);
            emit error(*refusal);
            // A refused packet that cannot be written to the rejected-packets file moves to the
            // end of the queue instead, so it is sent again rather than lost.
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
    // If 20 packets are sent, 18 taken, and 2 refused and written, removed is 20; had one write to
    // the rejected file failed, it would be 19.
    const int removed = before - queue.size();
    // Nothing is removed and nothing refused when, for example, the results list is empty.
    if (removed == 0 && refusals == 0)
        reportFailure(Request::Bulk, QStringLiteral("the community server took none of the %1 "
                                                    "packets sent (%2 results)")
                                         .arg(sentCount)
                                         .arg(results->size()));
    return removed;
}

void UploadWorker::refused(const QString &message)
{
    // A packet of 64 hex digits is logged as its first 16 digits with "...", and as 32 bytes.
    const UploadQueue::Entry &entry = queue.at(0);
    const QString reason = logLine(message);
    qWarning().noquote() << QStringLiteral("The community server refused the %1 packet %2 (%3 "
                                           "bytes): %4")
                                .arg(QString::fromLatin1(entry.satellite),
                                     QString::fromLatin1(entry.packet.left(16)) +
                                         (entry.packet.size() > 16 ? QStringLiteral("...")
                                                                   : QString()))
                                .arg(entry.packet.size() / 2)
                                .arg(reason);
    emit lastErrorChanged(QStringLiteral("The community server refused a packet: ") + reason,
                          QDateTime::currentDateTimeUtc());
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

void UploadWorker::requestTimedOut(QNetworkReply *reply)
{
    setErrorsInARow(errorsInARow + 1);
    // The cancelled reply finishes at once, through the failure of its request.
    abortReply(reply, AbortCause::TimedOut,
               QStringLiteral("no answer within %1 ms").arg(m_network.replyTimeoutMs));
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
    // Logged-in is cleared before the replies are aborted, so any upload that uploadIfDue tries
    // afterwards is refused.
    setIsLoggedIn(false);
    stopTimers();
    m_reloginPending = false;
    m_sessionFromRelogin = false;
    m_automaticUploadWait.reset();
    // A login whose token came in does not complete, and outstanding requests end here: their
    // replies finish at once, as cancelled, and report nothing.
    m_loginSettle.stop();
    abortReply(loginReply, AbortCause::LoggedOut);
    abortReply(uploadReply, AbortCause::LoggedOut);
    setIsCurrentlyLoggingIn(false);
    qInfo("Logged out of the community server");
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
