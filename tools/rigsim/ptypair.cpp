/*
 * Makes the simulated serial cable by running socat with two raw pseudo-terminal addresses whose
 * links sit at the two paths. The constructor blocks until both links exist, socat exits, or five
 * seconds pass; isPlugged reports the result. Unplugging terminates socat, killing it when it does
 * not end in time, and the destructor unplugs.
 */
#include "ptypair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int appearTimeoutMs = 5000;

QString ptyAddress(const QString &link)
{
    // raw and echo=0 pass bytes through unchanged and keep them from being echoed back to the
    // sender.
    return QStringLiteral("pty,raw,echo=0,link=") + link;
}

} // namespace

PtyPair::PtyPair(const QString &devicePath, const QString &userPath)
    : m_devicePath(devicePath), m_userPath(userPath)
{
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("socat"), {ptyAddress(devicePath), ptyAddress(userPath)});
    // When socat cannot be started, the constructor returns at once and isPlugged stays false.
    if (!m_socat.waitForStarted())
        return;
    // socat makes the links right after it has opened both terminals.
    const QDeadlineTimer deadline(appearTimeoutMs);
    // Polls every 2 ms, blocking the calling thread; it also stops early when socat exits, since
    // the links would then never appear.
    while (!isPlugged() && !deadline.hasExpired() && m_socat.state() == QProcess::Running)
        QThread::msleep(2);
}

PtyPair::~PtyPair()
{
    unplug();
}

bool PtyPair::isPlugged() const
{
    return m_socat.state() == QProcess::Running && QFileInfo::exists(m_devicePath) &&
           QFileInfo::exists(m_userPath);
}

void PtyPair::unplug()
{
    if (m_socat.state() == QProcess::NotRunning)
        return;
    m_socat.terminate();
    // The same five seconds are allowed for socat to end after the terminate request before it is
    // killed.
    if (!m_socat.waitForFinished(appearTimeoutMs)) {
        m_socat.kill();
        m_socat.waitForFinished();
    }
}
