#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into the Qt signal received() in the thread that made it, while it
// lives, and with watchHangUp SIGHUP into hangUp(); the previous handlers come back when it goes.
// One at a time.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(bool watchHangUp = false);
    ~StopSignals() override;

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

signals:
    void received();
    void hangUp();

private:
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previousInt;
    struct sigaction m_previousTerm;
    struct sigaction m_previousHangUp;
    bool m_watchHangUp;
};
