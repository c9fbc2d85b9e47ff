/*
 * Keeps UploadController logged in for the station. start stores the user and password and logs
 * in. Server-down, time-out and upload errors arm the RetryTimer, whose due signal calls login()
 * again. A refusal of the credentials sets m_credentialsRefused, which blocks every login until
 * start is called again. status() reads the client's state in priority order. uploadRemaining
 * drains the queue once under a time limit, using connections owned by a short-lived context
 * object.
 */
#include "stationupload.h"

#include "uploadcontroller.h"

#include <QDateTime>
#include <QJsonValue>
#include <QTimer>

StationUpload::StationUpload(UploadController *uploader, int firstWaitMs, int waitLimitMs,
                             QObject *parent)
    : QObject(parent), m_uploader(uploader), m_retry(firstWaitMs, waitLimitMs, this)
{
    connect(&m_retry, &RetryTimer::due, this, &StationUpload::login);
    connect(uploader, &UploadController::invalidLoginCredentials, this, [this] {
        // The flag is set before reset, so that both login() and loginFailed() refuse to try
        // again.
        m_credentialsRefused = true;
        m_retry.reset();
        qWarning("Upload: the server refused the user name and password of %s; packets are "
                 "queued until the settings are read again (SIGHUP)",
                 qUtf8Printable(m_user));
    });
    // Server down and time-out take the same retry path as an upload error.
    for (auto failure : {&UploadController::serverDown, &UploadController::timedOut})
        connect(uploader, failure, this, &StationUpload::loginFailed);
    connect(uploader, &UploadController::uploadError, this, &StationUpload::loginFailed);
    connect(uploader, &UploadController::isLoggedInChanged, this, [this] {
        // A session that comes up clears any pending retry.
        if (m_uploader->loggedIn())
            m_retry.reset();
    });
}

void StationUpload::start(const QString &user, const std::optional<QString> &password,
                          int automaticPackets)
{
    m_uploader->setAutomaticUploadThreshold(automaticPackets);
    // std::optional compares equal when both are empty or both hold the same text. A repeated
    // start with unchanged, unrefused credentials leaves a session that is up or logging in alone;
    // only the threshold above changes.
    const bool sameLogin = user == m_user && password == m_password && !m_credentialsRefused;
    if (sameLogin && (m_uploader->loggedIn() || m_uploader->loggingIn()))
        return;
    m_user = user;
    m_password = password;
    m_credentialsRefused = false;
    m_retry.reset();
    // A session under the old user is ended before anything else.
    if (m_uploader->loggedIn())
        m_uploader->logout();
    // The new user is kept, so status() reports "no password" while nothing else applies.
    if (!m_password) {
        qWarning("Upload: no password (--password-file or TARNGND_PASSWORD): the packets are "
                 "queued in pending_uploads, not uploaded");
        return;
    }
    login();
}

QJsonObject StationUpload::status() const
{
    // The first true test wins. For example, after a refusal, reset() has stopped the retry, so
    // the state reads "invalid credentials" rather than "waiting".
    const QString state = m_uploader->loggedIn()    ? QStringLiteral("logged in")
                          : m_uploader->loggingIn() ? QStringLiteral("logging in")
                          : m_retry.isWaiting()     ? QStringLiteral("waiting")
                          : m_credentialsRefused    ? QStringLiteral("invalid credentials")
                          : !m_password             ? QStringLiteral("no password")
                                                    : QStringLiteral("logged out");
    const QDateTime errorTime = m_uploader->lastErrorTime();
    return {{QStringLiteral("state"), state},
            {QStringLiteral("user"), m_user},
            {QStringLiteral("pending"), m_uploader->remainingPackets()},
            {QStringLiteral("errors"), m_uploader->recentErrors()},
            {QStringLiteral("last_error"), m_uploader->lastError()},
            {QStringLiteral("last_error_time"),
             errorTime.isValid() ? QJsonValue(errorTime.toUTC().toString(Qt::ISODateWithMs))
                                 : QJsonValue()}};
}

void StationUpload::uploadRemaining(int limitMs, const std::function<void()> &done)
{
    const bool loginUnderWay = m_uploader->loggingIn();
    // With nothing queued, or with no session up or coming, done runs at once, before this
    // function returns.
    if ((!m_uploader->loggedIn() && !loginUnderWay) || m_uploader->remainingPackets() == 0)
        return done();
    // context owns every connection below and the single-shot timer. Deleting it drops them all
    // together.
    auto *context = new QObject(this);
    // Several signals and the timer can all reach end. The "ended" property makes done run only
    // once.
    const auto end = [context, done] {
        if (context->property("ended").toBool())
            return;
        context->setProperty("ended", true);
        context->deleteLater();
        done();
    };
    connect(m_uploader, &UploadController::remainingChanged, context, [this, end] {
        if (m_uploader->remainingPackets() == 0)
            end();
    });
    // A login still under way is waited for; one that fails ends the wait.
    connect(m_uploader, &UploadController::isLoggedInChanged, context, [this] {
        // Starts the upload once a login that was under way succeeds.
        if (m_uploader->loggedIn())
            m_uploader->upload();
    });
    connect(m_uploader, &UploadController::isCurrentlyLoggingInChanged, context, [this, end] {
        if (!m_uploader->loggingIn() && !m_uploader->loggedIn())
            end();
    });
    for (auto failure : {&UploadController::serverDown, &UploadController::timedOut,
                         &UploadController::invalidLoginCredentials})
        connect(m_uploader, failure, context, end);
    connect(m_uploader, &UploadController::uploadError, context, end);
    // The limit caps the whole wait, whatever the server does.
    QTimer::singleShot(limitMs, context, end);
    m_uploader->upload();
}

void StationUpload::login()
{
    // Guards the retry timer's due signal: no login without a password, after a refusal, or while
    // a session is up.
    if (m_password && !m_credentialsRefused && !m_uploader->loggedIn())
        m_uploader->login(m_user, *m_password);
}

// A login (or the session) that failed for another reason than refused credentials is tried
// again after the wait; while logged in, the client's automatic uploads pace their own retries.
void StationUpload::loginFailed()
{
    // The isWaiting check keeps a burst of failure signals from restarting a wait that is already
    // running.
    if (!m_uploader->loggedIn() && m_password && !m_credentialsRefused && !m_retry.isWaiting())
        m_retry.startAfterFailure();
}
