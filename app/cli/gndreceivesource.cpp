/*
 * Builds the `receive --gnd` source: a ground-station link wired to the decoder, opened by start()
 * and closed by stop(). followState watches the link's connection state. A connection that was up
 * and then drops ends the source with 0. An attempt that never connected prints the socket's error
 * and ends with exitInputUnreadable. gndSourceFromOption turns the option's value into a factory
 * holding the parsed address.
 */
#include "gndreceivesource.h"

#include "clidecoder.h"
#include "clioptions.h"
#include "groundstationwiring.h"
#include "serveraddress.h"

#include <QTextStream>

GndReceiveSource::GndReceiveSource(const ServerAddress &server, PacketDecoder *decoder)
    : m_server(server)
{
    connectGroundStationLink(decoder, &m_link);
    connect(&m_link, &GNDConnection::isConnectedChanged, this, &GndReceiveSource::followState);
}

void GndReceiveSource::start()
{
    m_started = true;
    m_link.connectToServer(m_server.host, m_server.port);
}

void GndReceiveSource::stop()
{
    m_started = false;
    m_link.disconnectFromServer();
}

QString GndReceiveSource::notReceivingReason() const
{
    return m_connected ? QString() : QStringLiteral("no connection to %1 yet").arg(m_server.text());
}

void GndReceiveSource::followState()
{
    if (m_link.isConnected()) {
        m_connected = true;
        return;
    }
    // Only a started source that has reached UnconnectedState ends; the states in between are
    // ignored, and so is the close that stop() asks for, since stop() clears m_started first.
    if (!m_started || m_link.socketState() != QAbstractSocket::UnconnectedState)
        return;
    // Cleared before ending, so a later state change cannot end the source a second time.
    m_started = false;
    if (m_connected) {
        emit ended(0);
        return;
    }
    // The socket reports why after the state that ends the attempt.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QTextStream(stderr) << "tarngnd-cli receive: cannot connect to " << m_server.text()
                                << ": " << m_link.lastError() << '\n';
            emit ended(exitInputUnreadable);
        },
        Qt::QueuedConnection);
}

QString gndSourceFromOption(const QString &value, const QString &baudRate,
                            ReceiveSourceFactory *factory)
{
    if (!baudRate.isEmpty())
        return QStringLiteral("--baud goes with --tarnradio only");
    ServerAddress address;
    const QString error = serverAddressFromText(value, QStringLiteral("--gnd"), &address);
    if (!error.isEmpty())
        return error;
    *factory = [address](CliDecoder &station, ReceiverKind) {
        return std::make_unique<GndReceiveSource>(address, station.decoder());
    };
    return {};
}
