#include "gndreceivesource.h"

#include "clidecoder.h"
#include "clioptions.h"
#include "groundstationwiring.h"
#include "serverprotocol.h"

#include <QTextStream>

GndReceiveSource::GndReceiveSource(const QString &host, quint16 port, PacketDecoder *decoder)
    : m_host(host), m_port(port)
{
    connectGroundStationLink(decoder, &m_link);
    connect(&m_link, &GNDConnection::isConnectedChanged, this, &GndReceiveSource::followState);
}

void GndReceiveSource::start()
{
    m_started = true;
    m_link.connectToServer(m_host, m_port);
}

void GndReceiveSource::stop()
{
    m_started = false;
    m_link.disconnectFromServer();
}

QString GndReceiveSource::notReceivingReason() const
{
    return m_connected ? QString() : QStringLiteral("no connection to %1 yet").arg(server());
}

void GndReceiveSource::followState()
{
    if (m_link.isConnected()) {
        m_connected = true;
        return;
    }
    if (!m_started || m_link.socketState() != QAbstractSocket::UnconnectedState)
        return;
    m_started = false;
    if (m_connected) {
        emit ended(0);
        return;
    }
    // The socket reports why after the state that ends the attempt.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QTextStream(stderr) << "tarngnd-cli receive: cannot connect to " << server() << ": "
                                << m_link.lastError() << '\n';
            emit ended(exitInputUnreadable);
        },
        Qt::QueuedConnection);
}

QString GndReceiveSource::server() const
{
    return (m_host.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_host + QLatin1Char(']')
                                              : m_host) +
           QLatin1Char(':') + QString::number(m_port);
}

QString gndSourceFromOption(const QString &value, const QString &baudRate,
                            ReceiveSourceFactory *factory)
{
    if (!baudRate.isEmpty())
        return QStringLiteral("--baud goes with --tarnradio only");
    // A bare IPv6 address has colons of its own; with a port it goes in brackets.
    QString host = value;
    int portAt = -1;
    if (value.startsWith(QLatin1Char('['))) {
        const int close = value.indexOf(QLatin1Char(']'));
        const bool portFollows = close >= 0 && close + 1 < value.size();
        if (close < 0 || (portFollows && value.at(close + 1) != QLatin1Char(':')))
            return QStringLiteral("--gnd takes HOST:PORT, not \"%1\"").arg(value);
        host = value.mid(1, close - 1);
        portAt = portFollows ? close + 2 : -1;
    } else if (value.count(QLatin1Char(':')) == 1) {
        portAt = value.indexOf(QLatin1Char(':')) + 1;
        host = value.left(portAt - 1);
    }
    if (host.isEmpty())
        return QStringLiteral("--gnd takes HOST:PORT, not \"%1\"").arg(value);
    quint16 portNumber = ServerProtocol::defaultPort;
    if (portAt >= 0) {
        const QString port = value.mid(portAt);
        bool ok = false;
        const uint number = port.toUInt(&ok);
        if (!ok || number == 0 || number > 65535)
            return QStringLiteral("--gnd takes a port from 1 to 65535, not \"%1\"").arg(port);
        portNumber = static_cast<quint16>(number);
    }
    *factory = [host, portNumber](CliDecoder &station, ReceiverKind) {
        return std::make_unique<GndReceiveSource>(host, portNumber, station.decoder());
    };
    return {};
}
