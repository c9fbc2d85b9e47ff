/*
 * Holds the state machine of a station part. run() enters Running and calls startDevice. failed()
 * moves to Waiting and starts the RetryTimer, whose due signal runs the part again. stop() or
 * endOfRecording() end the cycle. m_loggedError and the m_workingAgain timer together keep each
 * distinct failure to one warning and one recovery message.
 */
#include "stationpart.h"

#include <QJsonValue>

StationPart::StationPart(QString name, Waits waits, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_waits(waits),
      m_retry(waits.firstMs, waits.limitMs, this)
{
    connect(&m_retry, &RetryTimer::due, this, &StationPart::retry);
    m_workingAgain.setSingleShot(true);
    connect(&m_workingAgain, &QTimer::timeout, this, [this] {
        // The recovery message is logged only when a failure was logged. Clearing m_loggedError
        // lets the same failure be logged again later.
        if (m_state != State::Running || m_loggedError.isEmpty())
            return;
        m_loggedError.clear();
        qInfo("The %s works again", qUtf8Printable(m_name));
    });
}

void StationPart::start()
{
    // A start always begins again from the first wait.
    m_retry.reset();
    run();
}

void StationPart::stop()
{
    m_retry.reset();
    // A replay played to its end has nothing left to stop, and says so.
    if (m_state == State::Off || m_state == State::Finished)
        return;
    // Only a Running part's device is stopped here; a Waiting part stopped its device when it
    // failed.
    const bool deviceRuns = m_state == State::Running;
    setState(State::Off);
    if (deviceRuns)
        stopDevice();
}

QString StationPart::stateText() const
{
    switch (m_state) {
    case State::Off:
        return QStringLiteral("off");
    case State::Running:
        return QStringLiteral("running");
    case State::Waiting:
        return QStringLiteral("waiting");
    case State::Finished:
        return QStringLiteral("finished");
    }
    return {};
}

QJsonObject StationPart::status() const
{
    QJsonObject status{{QStringLiteral("state"), stateText()},
                       {QStringLiteral("error"), m_lastError}};
    status.insert(QStringLiteral("retry_at"),
                  m_state == State::Waiting
                      ? QJsonValue(m_retry.dueAt().toString(Qt::ISODateWithMs))
                      : QJsonValue());
    describe(status);
    return status;
}

void StationPart::failed(const QString &reason)
{
    // Reports outside Running are ignored, such as a late one after a stop or during a wait.
    if (m_state != State::Running)
        return;
    // A part that ran for long went away now: it is not one that keeps failing.
    if (m_runningSince.msecsTo(QDateTime::currentDateTimeUtc()) > m_waits.limitMs)
        m_retry.reset();
    m_lastError = reason;
    setState(State::Waiting);
    // The state is Waiting before stopDevice runs, so any failure that stopDevice reports itself
    // is dropped by the guard above.
    stopDevice();
    m_retry.startAfterFailure();
    if (reason != m_loggedError) {
        m_loggedError = reason;
        qWarning("The %s failed: %s; it is tried again in %d s, then at growing intervals",
                 qUtf8Printable(m_name), qUtf8Printable(reason), m_retry.currentWaitMs() / 1000);
    }
}

void StationPart::endOfRecording()
{
    // Only a running part can finish, so a stopped or waiting part never emits finished().
    if (m_state != State::Running)
        return;
    setState(State::Finished);
    emit finished();
}

void StationPart::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void StationPart::retry()
{
    // A retry that comes due after a stop or the end of a replay does nothing.
    if (m_state == State::Waiting)
        run();
}

void StationPart::run()
{
    // Set on every run, so failed() measures how long this run lasted.
    m_runningSince = QDateTime::currentDateTimeUtc();
    setState(State::Running);
    // Restarted on every run, so recovery is reported only after a whole first wait without a
    // failure.
    m_workingAgain.start(m_waits.firstMs);
    startDevice();
}
