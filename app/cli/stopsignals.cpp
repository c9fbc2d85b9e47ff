/*
 * Uses a self-pipe. The signal handler writes the signal number as one byte into a non-blocking
 * pipe. A QSocketNotifier on the read end drains the pipe in the event loop and emits hangUp() and
 * then received(). The constructor saves the previous handlers and the destructor restores them
 * before closing the pipe. The pipe lives at file scope, so only one instance may exist at a time.
 */
#include "stopsignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may only write to a pipe; the notifier reads it in the event loop.
int signalPipe[2] = {-1, -1};

void writeToPipe(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    // The result is ignored. A full pipe only loses this byte, and the bytes already in it still
    // wake the notifier.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

StopSignals::StopSignals(bool watchHangUp) : m_watchHangUp(watchHangUp)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Cannot watch for SIGINT and SIGTERM: no pipe");
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        bool stop = false;
        bool hangUpSeen = false;
        // Reads until the non-blocking pipe is empty, so many queued signals give at most one
        // hangUp() and one received().
        for (ssize_t count; (count = ::read(signalPipe[0], bytes, sizeof bytes)) > 0;) {
            for (ssize_t i = 0; i < count; i++)
                (bytes[i] == SIGHUP ? hangUpSeen : stop) = true;
        }
        if (hangUpSeen)
            emit hangUp();
        if (stop)
            emit received();
    });
    struct sigaction action = {};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes most interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
    if (m_watchHangUp)
        sigaction(SIGHUP, &action, &m_previousHangUp);
}

StopSignals::~StopSignals()
{
    // A constructor that got no pipe installed no handlers, so there is nothing to restore or
    // close.
    if (!m_notifier)
        return;
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    if (m_watchHangUp)
        sigaction(SIGHUP, &m_previousHangUp, nullptr);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
