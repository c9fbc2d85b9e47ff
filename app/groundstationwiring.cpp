/*
 * Connects the ground-station link and the packet decoder both ways. Received packets with their
 * RSSI go to the decoder, and commands, command ids, packet length and data rate go back to the
 * link.
 */
#include "groundstationwiring.h"

#include "gndconnection.h"
#include "packetdecoder.h"

#include <cstdint>

void connectGroundStationLink(PacketDecoder *decoder, GNDConnection *link)
{
    // The command serials cross from the decoder's thread.
    qRegisterMetaType<std::uint16_t>("uint16_t");

    // These connections use the default type, so a call into an object living in another thread is
    // queued there.
    QObject::connect(link, &GNDConnection::decodablePacket, decoder,
                     &PacketDecoder::decodablePacketReceivedWithRssi);
    QObject::connect(decoder, &PacketDecoder::sendCommands, link,
                     &GNDConnection::startSendingCommands);
    QObject::connect(decoder, &PacketDecoder::newCommandIdSignal, link,
                     &GNDConnection::newCommandIdSlot);
    QObject::connect(decoder, &PacketDecoder::newPacketLength, link,
                     &GNDConnection::setPacketLength);
    QObject::connect(decoder, &PacketDecoder::newDataRate, link, &GNDConnection::setDatarate);
}
