/*
 * Reads and writes the HOST:PORT text of a ground-station server, putting IPv6 hosts in brackets.
 */
#include "serveraddress.h"

#include "serverprotocol.h"

QString ServerAddress::text() const
{
    // A host holding a colon is taken as IPv6 and bracketed: host ::1 on port 1111 gives
    // [::1]:1111.
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) +
           QLatin1Char(':') + QString::number(port);
}

QString serverAddressFromText(const QString &value, const QString &option, ServerAddress *address)
{
    // A bare IPv6 address has colons of its own; with a port it goes in brackets.
    QString host = value;
    int portAt = -1;
    if (value.startsWith(QLatin1Char('['))) {
        const int close = value.indexOf(QLatin1Char(']'));
        const bool portFollows = close >= 0 && close + 1 < value.size();
        // After the closing bracket only a colon may follow. "[::1]x" is refused, while "[::1]"
        // alone keeps the default port.
        if (close < 0 || (portFollows && value.at(close + 1) != QLatin1Char(':')))
            return QStringLiteral("%1 takes HOST:PORT, not \"%2\"").arg(option, value);
        host = value.mid(1, close - 1);
        portAt = portFollows ? close + 2 : -1;
    } else if (value.count(QLatin1Char(':')) == 1) {
        portAt = value.indexOf(QLatin1Char(':')) + 1;
        host = value.left(portAt - 1);
    }
    if (host.isEmpty())
        return QStringLiteral("%1 takes HOST:PORT, not \"%2\"").arg(option, value);
    quint16 portNumber = ServerProtocol::defaultPort;
    if (portAt >= 0) {
        const QString port = value.mid(portAt);
        bool ok = false;
        const uint number = port.toUInt(&ok);
        // Empty text fails toUInt, so "host:" is refused, as are 0 and anything above 65535.
        if (!ok || number == 0 || number > 65535)
            return QStringLiteral("%1 takes a port from 1 to 65535, not \"%2\"").arg(option, port);
        portNumber = static_cast<quint16>(number);
    }
    *address = ServerAddress{host, portNumber};
    return {};
}
