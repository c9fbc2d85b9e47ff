#pragma once

#include "satellitechanger.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// What a decoded downlink packet is for the selected satellite: its record and the label of its
// table row. Which record a type gets, and whether the satellite sends the type at all, depends on
// the satellite, not on the packet.
struct DownlinkRecord
{
    bool accepted = false;   // the selected satellite sends this type
    QVariant record;         // the t1obc record, or false for a type that has none
    QString label;           // "Telemetry 1/4", "Spectrum data 2/5", ...
    bool isLastPart = false; // a spectrum or file download part whose index + 1 is its count

    bool hasRecord() const { return record.userType() != QMetaType::Bool; }
};

// Types 1..7, 33, 34, 129, 130, 131.
bool isDownlinkPacketType(int type);

// 256 bytes for spectrum parts (5) and file download parts (7), 128 for the others.
int downlinkPacketSize(int type);

// The record of a packet of a known type and its size, for the satellite. HUX-1's Telemetry1 record
// has its front and left panels exchanged; the bytes stay as received. Nothing is accepted while
// no satellite is selected.
DownlinkRecord downlinkRecord(const QByteArray &packet, SatelliteChanger::Satellites satellite);
