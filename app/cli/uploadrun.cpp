#include "uploadrun.h"

#include "uploadcontroller.h"

#include <QTextStream>

UploadRun::UploadRun(UploadController *uploader, QObject *parent)
    : QObject(parent), m_uploader(uploader)
{
    connect(uploader, &UploadController::remainingChanged, this, &UploadRun::printPending);
    // A finished bulk request is judged before the next one is asked for.
    connect(uploader, &UploadController::isCurrentlyUploadingChanged, this,
            &UploadRun::bulkRequestChanged);
    for (const auto changed :
         {&UploadController::isLoggedInChanged, &UploadController::isCurrentlyUploadingChanged,
          &UploadController::remainingChanged})
        connect(uploader, changed, this, &UploadRun::step);
    connect(uploader, &UploadController::invalidLoginCredentials, this,
            [this] { fail(QStringLiteral("invalid user name or password"), Weight::Report); });
    connect(uploader, &UploadController::serverDown, this,
            [this] { fail(QStringLiteral("the server is down"), Weight::Report); });
    connect(uploader, &UploadController::timedOut, this,
            [this] { fail(QStringLiteral("the server did not answer in time"), Weight::Report); });
    // A failed request is counted before it is reported; a refused packet is not counted.
    connect(uploader, &UploadController::uploadError, this, [this](const QString &error) {
        if (m_uploader->recentErrors() > 0)
            fail(error, Weight::Text);
    });
}

void UploadRun::start(const QString &username, const QString &password)
{
    m_uploader->login(username, password);
}

void UploadRun::step()
{
    if (m_failing || m_done || !m_uploader->loggedIn() || m_uploader->uploading())
        return;
    if (!m_printed)
        printPending();
    if (m_uploader->remainingPackets() > 0)
        m_uploader->upload();
    else
        finish(0);
}

void UploadRun::bulkRequestChanged()
{
    if (m_uploader->uploading()) {
        m_remainingAtRequest = m_uploader->remainingPackets();
        return;
    }
    // Logged out means a 401, answered by a new login; anything else has to move the queue.
    if (m_uploader->loggedIn() && m_uploader->remainingPackets() >= m_remainingAtRequest)
        fail(QStringLiteral("no packet left the queue"), Weight::Text);
}

void UploadRun::printPending()
{
    m_printed = true;
    QTextStream(stderr) << "Pending packets: " << m_uploader->remainingPackets() << '\n';
}

void UploadRun::fail(const QString &reason, Weight weight)
{
    if (m_reason.isEmpty() || weight > m_weight) {
        m_reason = reason;
        m_weight = weight;
    }
    if (m_failing || m_done)
        return;
    m_failing = true;
    // The worker reports a failure in one pass of its thread: once it has handled a call made
    // now, every report of this failure is queued here, ahead of the call below.
    emit m_uploader->stopTimersInWorker();
    QMetaObject::invokeMethod(
        this, [this] { finish(1); }, Qt::QueuedConnection);
}

void UploadRun::finish(int exitStatus)
{
    if (m_done)
        return;
    m_done = true;
    if (exitStatus != 0)
        QTextStream(stderr) << "tarngnd-cli upload: " << m_reason << "; "
                            << m_uploader->remainingPackets()
                            << " packets stay queued for the next run\n";
    emit finished(exitStatus);
}
