#include "stationupload.h"

#include "uploadcontroller.h"

#include <QDateTime>

StationUpload::StationUpload(UploadController *uploader, int firstWaitMs, int waitLimitMs,
                             QObject *parent)
    : QObject(parent), m_uploader(uploader), m_retry(firstWaitMs, waitLimitMs, this)
{
    connect(&m_retry, &RetryTimer::due, this, &StationUpload::login);
    connect(uploader, &UploadController::invalidLoginCredentials, this, [this] {
        m_credentialsRefused = true;
        m_retry.reset();
        noteError(QStringLiteral("the server refused the user name and password"));
        qWarning("Upload: the server refused the user name and password of %s; packets are "
                 "queued until the settings are read again (SIGHUP)",
                 qUtf8Printable(m_user));
    });
    connect(uploader, &UploadController::serverDown, this,
            [this] { loginFailed(QStringLiteral("the server closed the connection")); });
    connect(uploader, &UploadController::timedOut, this,
            [this] { loginFailed(QStringLiteral("the server did not answer in time")); });
    connect(uploader, &UploadController::uploadError, this,
            [this](const QString &reason) { loginFailed(reason); });
    connect(uploader, &UploadController::isLoggedInChanged, this, [this] {
        if (m_uploader->loggedIn())
            m_retry.reset();
        else if (!m_uploader->loggingIn() && m_password && !m_credentialsRefused)
            m_retry.startAfterFailure();
        uploadWhenDue();
    });
    connect(uploader, &UploadController::isCurrentlyUploadingChanged, this,
            &StationUpload::uploadWhenDue);
    connect(uploader, &UploadController::remainingChanged, this, &StationUpload::uploadWhenDue);
}

void StationUpload::start(const QString &user, const std::optional<QString> &password,
                          int automaticPackets)
{
    m_automaticPackets = automaticPackets;
    const bool sameLogin = user == m_user && password == m_password && !m_credentialsRefused;
    if (sameLogin && (m_uploader->loggedIn() || m_uploader->loggingIn())) {
        uploadWhenDue();
        return;
    }
    m_user = user;
    m_password = password;
    m_credentialsRefused = false;
    m_retry.reset();
    if (m_uploader->loggedIn())
        m_uploader->logout();
    if (!m_password) {
        qWarning("Upload: no password (--password-file or TARNGND_PASSWORD): the packets are "
                 "queued in pending_uploads, not uploaded");
        return;
    }
    login();
}

QJsonObject StationUpload::status() const
{
    const QString state = m_uploader->loggedIn()   ? QStringLiteral("logged in")
                          : m_uploader->loggingIn() ? QStringLiteral("logging in")
                          : m_retry.isWaiting()     ? QStringLiteral("waiting")
                          : m_credentialsRefused    ? QStringLiteral("invalid credentials")
                          : !m_password             ? QStringLiteral("no password")
                                                    : QStringLiteral("logged out");
    return {{QStringLiteral("state"), state},
            {QStringLiteral("user"), m_user},
            {QStringLiteral("pending"), m_uploader->remainingPackets()},
            {QStringLiteral("errors"), m_uploader->recentErrors()},
            {QStringLiteral("last_error"), m_lastError},
            {QStringLiteral("last_error_time"), m_lastErrorTime}};
}

void StationUpload::login()
{
    if (m_password && !m_credentialsRefused && !m_uploader->loggedIn())
        m_uploader->login(m_user, *m_password);
}

void StationUpload::loginFailed(const QString &reason)
{
    noteError(reason);
    if (!m_uploader->loggedIn() && m_password && !m_credentialsRefused && !m_retry.isWaiting())
        m_retry.startAfterFailure();
}

void StationUpload::noteError(const QString &reason)
{
    m_lastError = reason;
    m_lastErrorTime = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// The rule of the window's Upload group: a batch once enough packets wait, the next one as soon
// as the last has ended.
void StationUpload::uploadWhenDue()
{
    if (m_uploader->loggedIn() && !m_uploader->uploading() &&
        m_uploader->remainingPackets() >= m_automaticPackets)
        m_uploader->upload();
}
