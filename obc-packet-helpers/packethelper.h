#pragma once

#include "obcenums.h"

#include <QObject>
#include <QVariant>

namespace t1obc {

// Creates empty packet records for the user interface (published to QML as "Packet"): zero-filled
// downlink records as placeholders before the first packet of a kind arrives, and uplink commands
// with their default contents for the command dialogs.
class PacketHelper : public QObject
{
    Q_OBJECT

public:
    explicit PacketHelper(QObject *parent = nullptr);

    // The record of packetType for satellite, a SatelliteChanger::Satellites value (0 TARN-1,
    // 1 TARN-P, 2 HUX-1), zero-filled but for its packetType byte. A combination without a record,
    // including every type while no satellite is selected, gives an invalid QVariant.
    Q_INVOKABLE QVariant createDownlink(t1obc::DownlinkPacketType packetType, int satellite) const;

    // The uplink record of packetType with its defaults; invalid for None and unknown types.
    Q_INVOKABLE QVariant createUplink(t1obc::UplinkPacketType packetType) const;
};

} // namespace t1obc
