#pragma once

#include "satellitechanger.h" // SatelliteChanger::Satellites

#include <QString>
#include <QVariant>

namespace t1obc {
class SpectrumPacket;
class FileDownloadPacket;
} // namespace t1obc

// What rendering a packet's text hands on as it goes. The packet decoder implements it.
class PacketTextEffects
{
public:
    // Once for each of the three acknowledged-command entries of a telemetry packet, in byte
    // order, empty entries (id 0) included.
    virtual void commandAcknowledged(quint16 commandId) = 0;
    // Before the text of a spectrum packet is built.
    virtual void spectrumPacketRendered(const t1obc::SpectrumPacket &packet) = 0;
    // Before the text of a file download packet is built.
    virtual void fileDownloadPacketRendered(const t1obc::FileDownloadPacket &packet) = 0;

protected:
    ~PacketTextEffects() = default;
};

// The readable text of a decoded packet's record (a QVariant holding a t1obc downlink record as
// X::fromBytes makes it; HUX-1 Telemetry1 already with front and left exchanged) for the selected
// satellite; an empty text for a record that has no rendering.
QString readableText(const QVariant &record, SatelliteChanger::Satellites satellite,
                     PacketTextEffects &effects);
