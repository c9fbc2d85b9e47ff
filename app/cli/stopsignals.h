#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into the Qt signal received() in the thread that made it, while it
// lives; the previous handlers come back when it goes. One at a time.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    StopSignals();
    ~StopSignals() override;

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

signals:
    void received();

private:
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previousInt;
    struct sigaction m_previousTerm;
};
