/*
 * Maps a packet's first byte to an entry of a fixed table and takes that entry's builder for the
 * selected satellite. The builder turns the bytes into a record, and the result is labelled;
 * spectrum and file download parts also get their position. The same table decides which types
 * exist. A null builder means the satellite does not send the type. noRecord accepts the packet
 * but stores false, which DownlinkRecord::hasRecord reads as no record.
 */
#include "downlinkrecord.h"

#include "downlinkpackets.h"
#include "solarpanelorder.h"

#include <array>

namespace {

using t1obc::DownlinkPacketType;

// Builds the record from the packet's bytes; a null builder means the satellite does not send
// the type.
using Build = QVariant (*)(const QByteArray &);

template <typename Record> QVariant build(const QByteArray &bytes)
{
    return QVariant::fromValue(Record::fromBytes(bytes));
}

// A Bool variant marks an accepted type without a record.
QVariant noRecord(const QByteArray &)
{
    return QVariant(false);
}

// Used only for HUX-1 Telemetry1: the record's front and left panels are exchanged, while the
// packet bytes stay untouched.
QVariant buildExchangedSolarPanels(const QByteArray &bytes)
{
    return QVariant::fromValue(
        t1obc::exchangeFrontAndLeft(t1obc::SolarPanelTelemetryPacket::fromBytes(bytes)));
}

struct PacketKind
{
    int type;
    const char *label;
    // Indexed by the satellite's integer value, 0..2 in this order.
    std::array<Build, 3> bySatellite; // TARN-1, TARN-P, HUX-1
};

constexpr Build none = nullptr;

// Twelve kinds. The spectrum and file download labels end in a space, so the part suffix appended
// later reads "Spectrum data 2/5".
const std::array<PacketKind, 12> packetKinds{{
    {t1obc::DownlinkPacketType_Telemetry1,
     "Telemetry 1/4",
     {&build<t1obc::SolarPanelTelemetryPacket>, &build<t1obc::SolarPanelTelemetryPacket>,
      &buildExchangedSolarPanels}},
    {t1obc::DownlinkPacketType_Telemetry2,
     "Telemetry 2/4",
     {&build<t1obc::PcuTelemetryPacket>, &build<t1obc::PcuTelemetryPacket>,
      &build<t1obc::PcuTelemetryPacket>}},
    {t1obc::DownlinkPacketType_Telemetry3,
     "Telemetry 3/4",
     {&build<t1obc::OnboardTelemetryPacket>, &build<t1obc::OnboardTelemetryPacketPA>,
      &build<t1obc::OnboardTelemetryPacketPA>}},
    {t1obc::DownlinkPacketType_Beacon,
     "Telemetry 4/4",
     {&build<t1obc::BeaconPacket>, &build<t1obc::BeaconPacketPA>, &build<t1obc::BeaconPacketPA>}},
    {t1obc::DownlinkPacketType_SpectrumResult,
     "Spectrum data ",
     {&build<t1obc::SpectrumPacket>, &build<t1obc::SpectrumPacket>, &build<t1obc::SpectrumPacket>}},
    {t1obc::DownlinkPacketType_FileInfo, "File info", {none, &noRecord, &noRecord}},
    {t1obc::DownlinkPacketType_FileDownload,
     "File download ",
     {&build<t1obc::FileDownloadPacket>, &build<t1obc::FileDownloadPacket>,
      &build<t1obc::FileDownloadPacket>}},
    {t1obc::DownlinkPacketType_Telemetry1_B, "TARN-P - Telemetry 1/2", {none, &noRecord, none}},
    {t1obc::DownlinkPacketType_Telemetry2_B, "TARN-P - Telemetry 2/2", {none, &noRecord, none}},
    {t1obc::DownlinkPacketType_Telemetry1_A, "HUX-1 - Telemetry 1/3", {none, none, &noRecord}},
    {t1obc::DownlinkPacketType_Telemetry2_A, "HUX-1 - Telemetry 2/3", {none, none, &noRecord}},
    {t1obc::DownlinkPacketType_Telemetry3_A,
     "HUX-1 - Telemetry 3/3",
     {none, none, &build<t1obc::BatteryPacketA>}},
}};

// Linear search. Returns null for a type not in the table.
const PacketKind *kindOf(int type)
{
    for (const PacketKind &kind : packetKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

// Spectrum and file download parts carry their place in the whole: "index + 1/count".
template <typename Part> void describePart(const QVariant &record, DownlinkRecord &result)
{
    // For example, index 1 with count 5 appends "2/5" and is not last; index 4 appends "5/5" and
    // sets isLastPart.
    const Part part = record.value<Part>();
    result.label +=
        QString::number(part.index() + 1) + QLatin1Char('/') + QString::number(part.count());
    result.isLastPart = part.index() + 1 == part.count();
}

} // namespace

bool isDownlinkPacketType(int type)
{
    return kindOf(type) != nullptr;
}

// Depends only on the type; any type not listed, even an unknown one, gets 128.
int downlinkPacketSize(int type)
{
    const bool long256 = type == t1obc::DownlinkPacketType_SpectrumResult ||
                         type == t1obc::DownlinkPacketType_FileDownload;
    return long256 ? 256 : 128;
}

DownlinkRecord downlinkRecord(const QByteArray &packet, SatelliteChanger::Satellites satellite)
{
    DownlinkRecord result;
    const int satelliteIndex = static_cast<int>(satellite);
    // Reads the type byte as unsigned, so types above 127 (129..131) are not negative. An empty
    // packet yields no kind.
    const PacketKind *kind =
        packet.isEmpty() ? nullptr : kindOf(static_cast<unsigned char>(packet.at(0)));
    // A satellite value outside 0..2, such as no satellite selected, accepts nothing.
    if (!kind || satelliteIndex < 0 || satelliteIndex > 2)
        return result;
    const Build build = kind->bySatellite[static_cast<size_t>(satelliteIndex)];
    if (!build)
        return result;
    result.accepted = true;
    result.record = build(packet);
    result.label = QString::fromLatin1(kind->label);
    // Chooses the suffix by the record's actual type rather than by the packet type, so only
    // builders that produce these two records add a part position.
    if (result.record.userType() == qMetaTypeId<t1obc::SpectrumPacket>())
        describePart<t1obc::SpectrumPacket>(result.record, result);
    else if (result.record.userType() == qMetaTypeId<t1obc::FileDownloadPacket>())
        describePart<t1obc::FileDownloadPacket>(result.record, result);
    return result;
}
