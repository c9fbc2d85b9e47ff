#pragma once

#include "obcenums.h"
#include "satellitechanger.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <vector>

// What differs from one satellite to another outside its packet records, in the order of
// SatelliteChanger::Satellites. Everything else that names a satellite reads this table; the user
// interface reads it through satelliteChanger.satellites.
struct SatelliteDescription
{
    SatelliteChanger::Satellites satellite;
    const char *name;              // display name, also in packet rows
    const char *prefix;            // file prefix and upload server key
    unsigned long baseFrequencyHz; // downlink before Doppler correction
    const char *viewFolder;        // qml/packets/<viewFolder> holds its packet views
    // The telemetry kinds kept as the last of their kind, in slot order (slot = index + 1); each
    // has a packet view.
    std::vector<t1obc::DownlinkPacketType> telemetryKinds;
    bool packetTableArt; // the family's artwork behind the packet table
};

const std::array<SatelliteDescription, 3> &satelliteTable();

// The description of satellite; nullptr for UNSET.
const SatelliteDescription *findSatellite(SatelliteChanger::Satellites satellite);

// The description whose prefix is prefix ("tarn1", "tarnp", "hux1"); nullptr for any other text.
const SatelliteDescription *findSatelliteByPrefix(const QString &prefix);

// The table as QML sees it: one map per satellite with the keys satellite, name, prefix,
// baseFrequency, viewFolder, telemetryKinds and packetTableArt.
QVariantList satelliteTableForQml();
