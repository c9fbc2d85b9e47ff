#pragma once

#include "retrytimer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

// A part of the unattended station that runs a device or a connection: a receiver, the radio,
// the rotator. When it fails or its device goes away it is started again after a wait that
// grows from waits.firstMs to waits.limitMs; a part that had run for longer than the limit
// before it failed starts again from the first wait. Each new kind of failure is logged once, and
// so is the part working again (once it has run for the first wait without failing).
class StationPart : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Off,      // not started, or stopped
        Running,  // started and not failed since
        Waiting,  // failed; started again when the wait is over
        Finished, // a replayed recording has been played to its end
    };
    struct Waits
    {
        int firstMs = 5000;
        int limitMs = 5 * 60 * 1000;
    };

    // name: the part in the log ("receiver", "radio", "rotator").
    StationPart(QString name, Waits waits, QObject *parent = nullptr);

    void start();
    void stop();

    State state() const { return m_state; }
    // "off", "running", "waiting" or "finished".
    QString stateText() const;
    QString lastError() const { return m_lastError; }
    // "state", "error" (the last failure, empty before the first), "retry_at" (ISO 8601 UTC
    // while waiting, else null) and what the part adds (describe).
    QJsonObject status() const;

signals:
    void stateChanged();
    // A replayed recording has been played to its end.
    void finished();

protected:
    // Starts the device; a failure, at once or later, comes back through failed().
    virtual void startDevice() = 0;
    virtual void stopDevice() = 0;
    // The part's own entries of the status.
    virtual void describe(QJsonObject &status) const { Q_UNUSED(status) }

    // The device failed or went away: stopped, and started again after the wait.
    void failed(const QString &reason);
    // A replay has ended.
    void endOfRecording();

private:
    void setState(State state);
    void retry();
    void run();

    QString m_name;
    Waits m_waits;
    RetryTimer m_retry;
    State m_state = State::Off;
    QString m_lastError;
    QString m_loggedError; // the failure logged last, until the part works again
    QDateTime m_runningSince;
    QTimer m_workingAgain; // after a retry, the part has run for the first wait
};
