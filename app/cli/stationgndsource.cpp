/*
 * Runs the ground-station link as a StationPart. startDevice makes one connection attempt with the
 * link's own reconnection off. followState turns the socket's return to the unconnected state into
 * failed(). The part's retry timer therefore alone decides when to connect again.
 */
#include "stationgndsource.h"

#include "gndconnection.h"

StationGndSource::StationGndSource(GNDConnection *link, ServerAddress server, Waits waits,
                                   QObject *parent)
    : StationPart(QStringLiteral("ground-station link"), waits, parent), m_link(link),
      m_server(std::move(server))
{
    connect(link, &GNDConnection::isConnectedChanged, this, &StationGndSource::followState);
}

void StationGndSource::startDevice()
{
    m_link->setReconnectAutomatically(false);
    m_attempting = true;
    // Kept so that followState can tell whether this attempt raised an error of its own.
    m_errorTimeAtStart = m_link->lastErrorTime();
    m_link->connectToServer(m_server.host, m_server.port);
}

void StationGndSource::stopDevice()
{
    // Cleared before disconnecting, so the state change the disconnection causes is not taken for
    // a failure.
    m_attempting = false;
    m_link->disconnectFromServer();
}

void StationGndSource::describe(QJsonObject &status) const
{
    status.insert(QStringLiteral("server"), m_server.text());
    status.insert(QStringLiteral("connected"), m_link->isConnected());
}

void StationGndSource::followState()
{
    // Only a drop to unconnected during an attempt counts; the connecting and connected states
    // pass.
    if (!m_attempting || m_link->socketState() != QAbstractSocket::UnconnectedState)
        return;
    // Cleared at once so that later state changes do not report the same end twice.
    m_attempting = false;
    // The socket reports why after the state that ends the attempt.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // An unchanged error time means no socket error came with the drop, so the server is
            // taken to have closed it.
            const bool newError = m_link->lastErrorTime() != m_errorTimeAtStart;
            failed(newError ? m_link->lastError()
                            : QStringLiteral("the server closed the connection"));
        },
        Qt::QueuedConnection);
}
