#pragma once

#include "downlinkpackets.h"

#include <QString>

class PacketTextEffects;

// The whole text of each downlink packet, from its header to its acknowledgement list.
namespace readable {

QString renderTelemetry1(PacketTextEffects &effects,
                         const t1obc::SolarPanelTelemetryPacket &packet);
QString renderTelemetry2(PacketTextEffects &effects, const t1obc::PcuTelemetryPacket &packet);
// HUX-1 has no PCU batteries: Telemetry2 without the battery sections.
QString renderTelemetry2Hux(PacketTextEffects &effects, const t1obc::PcuTelemetryPacket &packet);
QString renderTelemetry3(PacketTextEffects &effects, const t1obc::OnboardTelemetryPacket &packet);
QString renderTelemetry3PA(PacketTextEffects &effects,
                           const t1obc::OnboardTelemetryPacketPA &packet);
// HUX-1 has no dose sensors: Telemetry3 of TARN-P without the TID sections.
QString renderTelemetry3Hux(PacketTextEffects &effects,
                            const t1obc::OnboardTelemetryPacketPA &packet);
QString renderBeacon(PacketTextEffects &effects, const t1obc::BeaconPacket &packet);
QString renderBeaconPA(PacketTextEffects &effects, const t1obc::BeaconPacketPA &packet);
// Hands the packet to effects before building the text.
QString renderSpectrum(PacketTextEffects &effects, const t1obc::SpectrumPacket &packet);
// Hands the packet to effects before building the text.
QString renderFileDownload(PacketTextEffects &effects, const t1obc::FileDownloadPacket &packet);
QString renderBatteryTelemetry(const t1obc::BatteryPacketA &packet);

} // namespace readable
