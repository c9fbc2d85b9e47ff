/*
 * Runs the UploadWorker in a thread of its own and presents it to the user interface from the main
 * thread. Requests leave as *InWorker signals, and the worker's reports come back to *InWorker
 * slots. Those slots copy the values into fields and emit the property signals. The destructor
 * first blocks on stopTimersInWorker, then quits and joins the thread; the worker is deleted there
 * as the thread finishes.
 */
#include "uploadcontroller.h"

#include "uploadworker.h"

namespace {

// Stores newValue and announces it only when it differs.
template <typename T, typename Signal>
void mirror(UploadController *controller, T &field, T newValue, Signal changed)
{
    // Unchanged values emit nothing, so repeated identical reports from the worker do not wake
    // property bindings.
    if (field == newValue)
        return;
    field = newValue;
    // changed points to a signal member, and calling it through controller->* emits that signal on
    // the controller.
    emit(controller->*changed)();
}

} // namespace

UploadController::UploadController(QUrl apiBase, QString pendingDir, QString queueFileName,
                                   QString rejectedFileName, QObject *parent,
                                   UploadNetworkSettings network)
    : QObject(parent)
{
    // The satellite crosses into the upload thread.
    registerSatelliteTypes();
    uploadThread.setObjectName(QStringLiteral("uploadThread"));
    worker = new UploadWorker(std::move(apiBase), std::move(pendingDir), std::move(queueFileName),
                              std::move(rejectedFileName), &uploadThread, std::move(network));
    // Destroyed in its own thread as that thread ends: its timers and replies live there.
    connect(&uploadThread, &QThread::finished, worker, &QObject::deleteLater);

    // Sender and receiver live in different threads, so these connections are queued: each request
    // runs later in the upload thread, in the order it was emitted.
    connect(this, &UploadController::newPacketForWorker, worker, &UploadWorker::newPacket);
    connect(this, &UploadController::loginInWorker, worker, &UploadWorker::loginSlot);
    connect(this, &UploadController::uploadInWorker, worker, &UploadWorker::upload);
    // Blocking: the destructor waits until the worker has handled everything sent before.
    connect(this, &UploadController::stopTimersInWorker, worker, &UploadWorker::stopTimers,
            Qt::BlockingQueuedConnection);
    connect(this, &UploadController::logoutInWorker, worker, &UploadWorker::logout);
    connect(this, &UploadController::automaticUploadThresholdInWorker, worker,
            &UploadWorker::setAutomaticUploadThreshold);

    connect(worker, &UploadWorker::isCurrentlyUploadingChanged, this,
            &UploadController::isCurrentlyUploadingChangedInWorker);
    connect(worker, &UploadWorker::isLoggedInChanged, this,
            &UploadController::isLoggedInChangedInWorker);
    connect(worker, &UploadWorker::isCurrentlyLoggingInChanged, this,
            &UploadController::isCurrentlyLoggingInInWorker);
    connect(worker, &UploadWorker::remainingChanged, this,
            &UploadController::remainingChangedInWorker);
    connect(worker, &UploadWorker::errorsInARowChanged, this,
            &UploadController::errorsInARowChangedInWorker);
    connect(worker, &UploadWorker::error, this, &UploadController::errorInWorker);
    connect(worker, &UploadWorker::invalidLoginCredentials, this,
            &UploadController::invalidLoginCredentialsInWorker);
    connect(worker, &UploadWorker::serverDown, this, &UploadController::serverDownInWorker);
    connect(worker, &UploadWorker::timedOut, this, &UploadController::timedOutInWorker);
    connect(worker, &UploadWorker::lastErrorChanged, this,
            &UploadController::lastErrorChangedInWorker);
    // A signal is connected straight to a signal here, so the reason passes through without being
    // stored in a field.
    connect(worker, &UploadWorker::loginFailed, this, &UploadController::loginFailed);
    connect(worker, &UploadWorker::automaticUploadWaitChanged, this,
            &UploadController::automaticUploadWaitChangedInWorker);

    // The thread is started last, after every connection is in place, so no report from the worker
    // can come before its slot is connected.
    uploadThread.start(QThread::InheritPriority);
}

UploadController::~UploadController()
{
    // This emit returns only after the worker has run stopTimers, and with it every call queued
    // before. quit() then ends the thread's loop, and wait() returns once the thread is done, so
    // the finished-triggered deleteLater of the worker has run in its thread.
    emit stopTimersInWorker();
    uploadThread.quit();
    uploadThread.wait();
}

void UploadController::afterWorkerCaughtUp(const std::function<void()> &then)
{
    // The worker's reports and this answer come back in the order they were sent.
    QMetaObject::invokeMethod(
        worker, [this, then] { QMetaObject::invokeMethod(this, then, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void UploadController::upload()
{
    // The test uses the mirrored state, which can lag behind the worker's.
    if (isCurrentlyUploading || !isLoggedIn)
        return;
    emit uploadInWorker();
}

void UploadController::login(const QString &username, const QString &password)
{
    if (username.isEmpty())
        return;
    emit loginInWorker(username, password);
}

void UploadController::logout()
{
    emit logoutInWorker();
}

void UploadController::setAutomaticUploadThreshold(int packets)
{
    // Setting the same value again sends nothing to the worker and emits no change.
    if (packets == m_automaticUploadThreshold)
        return;
    m_automaticUploadThreshold = packets;
    emit automaticUploadThresholdInWorker(packets);
    emit automaticUploadThresholdChanged();
}

void UploadController::newPacket(const QString &packetQString,
                                 SatelliteChanger::Satellites satellite)
{
    emit newPacketForWorker(packetQString, satellite);
}

void UploadController::isCurrentlyUploadingChangedInWorker(bool newValue)
{
    mirror(this, isCurrentlyUploading, newValue, &UploadController::isCurrentlyUploadingChanged);
}

void UploadController::isLoggedInChangedInWorker(bool newValue)
{
    mirror(this, isLoggedIn, newValue, &UploadController::isLoggedInChanged);
}

void UploadController::isCurrentlyLoggingInInWorker(bool newValue)
{
    mirror(this, isCurrentlyLoggingIn, newValue, &UploadController::isCurrentlyLoggingInChanged);
}

void UploadController::remainingChangedInWorker(int newValue)
{
    mirror(this, remaining, newValue, &UploadController::remainingChanged);
}

void UploadController::errorsInARowChangedInWorker(int newValue)
{
    mirror(this, errorsInARow, newValue, &UploadController::errorsInARowChanged);
}

void UploadController::errorInWorker(const QString &errorString)
{
    emit uploadError(errorString);
}

void UploadController::invalidLoginCredentialsInWorker()
{
    emit invalidLoginCredentials();
}

void UploadController::serverDownInWorker()
{
    emit serverDown();
}

void UploadController::timedOutInWorker()
{
    emit timedOut();
}

void UploadController::lastErrorChangedInWorker(const QString &reason, const QDateTime &time)
{
    // Unlike the mirrored fields, every report emits lastErrorChanged, even when the reason and
    // time equal the previous ones.
    m_lastError = reason;
    m_lastErrorTime = time;
    emit lastErrorChanged();
}

void UploadController::automaticUploadWaitChangedInWorker(const QDateTime &until, int waitMs)
{
    // A waitMs of 0 makes automaticUploadWaiting false; for example, 30000 with until set 30 s
    // ahead reports a wait.
    m_nextAutomaticUpload = until;
    m_automaticUploadWaitMs = waitMs;
    emit automaticUploadWaitChanged();
}
