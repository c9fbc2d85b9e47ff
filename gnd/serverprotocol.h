#pragma once
// The lines of the ground-station server's protocol: text lines ended by a line feed. The client
// tells the server the data rate and packet length to expect; the server relays each packet its
// receiver decodes as hexadecimal text, optionally followed by space-separated fields.

#include <QByteArray>
#include <QString>

namespace ServerProtocol {

// Where a server listens unless told otherwise.
constexpr quint16 defaultPort = 1111;

// "a\n" for 500 bit/s up to "h\n" for 125000 bit/s; empty for any other rate.
QByteArray dataRateLine(unsigned rateBps);

// "i" and the length in decimal, at least four digits, then "\n": "i0070\n".
QByteArray packetLengthLine(unsigned lengthBytes);

// The server's own notices, which carry no packet.
bool isNotice(const QString &line);

struct RelayedPacket
{
    QString packetHex; // as relayed, two characters per byte
    int rssi = 0;      // 0 when the server gives none
};

// The packet of a line and its signal strength: the fields after the packet are "RSSI", the
// strength in decimal and further fields; it counts only when the line has more than eight fields.
RelayedPacket parseRelayedLine(const QString &line);

} // namespace ServerProtocol
