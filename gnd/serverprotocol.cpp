/*
 * Builds the lines the client sends to the server and reads the packet lines it relays.
 */
#include "serverprotocol.h"

#include <QStringList>

#include <array>

namespace ServerProtocol {

QByteArray dataRateLine(unsigned rateBps)
{
    static constexpr std::array<unsigned, 8> rates{500,   1250,  2500,  5000,
                                                   12500, 25000, 50000, 125000};
    for (size_t i = 0; i < rates.size(); ++i) {
        if (rates[i] == rateBps)
            return QByteArray(1, static_cast<char>('a' + i)) + '\n';
    }
    return QByteArray();
}

QByteArray packetLengthLine(unsigned lengthBytes)
{
    // Longer numbers are not cut: 12345 gives "i12345\n".
    return "i" + QByteArray::number(lengthBytes).rightJustified(4, '0') + '\n';
}

bool isNotice(const QString &line)
{
    return line.startsWith(QLatin1String("log file open")) ||
           line.startsWith(QLatin1String("CTS error"));
}

RelayedPacket parseRelayedLine(const QString &line)
{
    constexpr int fieldsWithRssi = 9;
    const QStringList fields = line.split(QLatin1Char(' '));
    // split always yields at least one field, so first() exists even for an empty line.
    RelayedPacket relayed{fields.first()};
    // "AB01 RSSI -97" followed by six more fields is nine fields, giving rssi -97; with eight
    // fields rssi stays 0.
    if (fields.size() >= fieldsWithRssi && fields.at(1) == QLatin1String("RSSI"))
        relayed.rssi = fields.at(2).toInt(); // 0 when it is not a number
    return relayed;
}

} // namespace ServerProtocol
