/*
 * Holds one static description per satellite and looks entries up by a linear scan, either by
 * enumeration value or by exact prefix text, returning null when nothing matches. The returned
 * pointers point into a function-local static array built on the first call, so they remain valid
 * for the program's lifetime. satelliteTableForQml turns each description into a QVariantMap so
 * that QML can read the table.
 */
#include "satellitetable.h"

using Satellites = SatelliteChanger::Satellites;
using namespace t1obc;

const std::array<SatelliteDescription, 3> &satelliteTable()
{
    // Built once, on the first call. Entries follow the enumeration order, and only HUX-1 has a
    // fifth telemetry kind and no packet-table art.
    static const std::array<SatelliteDescription, 3> table{{
        {Satellites::TARN1, "TARN-1", "tarn1", tarn1BaseFrequencyHz, "tarn1",
         {DownlinkPacketType_Telemetry1, DownlinkPacketType_Telemetry2,
          DownlinkPacketType_Telemetry3, DownlinkPacketType_Beacon},
         true},
        {Satellites::TARNP, "TARN-P", "tarnp", 437150000, "tarnp",
         {DownlinkPacketType_Telemetry1, DownlinkPacketType_Telemetry2,
          DownlinkPacketType_Telemetry3, DownlinkPacketType_Beacon},
         true},
        {Satellites::HUX1, "HUX-1", "hux1", 437175000, "hux1",
         {DownlinkPacketType_Telemetry1, DownlinkPacketType_Telemetry2,
          DownlinkPacketType_Telemetry3, DownlinkPacketType_Beacon,
          DownlinkPacketType_Telemetry3_A},
         false},
    }};
    return table;
}

const SatelliteDescription *findSatellite(Satellites satellite)
{
    for (const SatelliteDescription &description : satelliteTable()) {
        if (description.satellite == satellite)
            return &description;
    }
    return nullptr;
}

const SatelliteDescription *findSatelliteByPrefix(const QString &prefix)
{
    for (const SatelliteDescription &description : satelliteTable()) {
        // The comparison is exact and case-sensitive: "TARN1" or "Tarn1" gives nullptr.
        if (prefix == QLatin1String(description.prefix))
            return &description;
    }
    return nullptr;
}

QVariantList satelliteTableForQml()
{
    QVariantList satellites;
    for (const SatelliteDescription &description : satelliteTable()) {
        QVariantList kinds;
        // Each kind goes into the list as a plain int, since QML receives the enumeration values
        // as numbers.
        for (const DownlinkPacketType kind : description.telemetryKinds)
            kinds << static_cast<int>(kind);
        satellites << QVariantMap{
            {QStringLiteral("satellite"), static_cast<int>(description.satellite)},
            {QStringLiteral("name"), QString::fromLatin1(description.name)},
            {QStringLiteral("prefix"), QString::fromLatin1(description.prefix)},
            {QStringLiteral("baseFrequency"), static_cast<double>(description.baseFrequencyHz)},
            {QStringLiteral("viewFolder"), QString::fromLatin1(description.viewFolder)},
            {QStringLiteral("telemetryKinds"), kinds},
            {QStringLiteral("packetTableArt"), description.packetTableArt},
        };
    }
    return satellites;
}
