/*
 * Swaps the front and left solar-panel blocks in a copy of a packet's bytes, then rebuilds the
 * packet from that copy.
 */
#include "solarpanelorder.h"

#include <algorithm>

namespace t1obc {

SolarPanelTelemetryPacket exchangeFrontAndLeft(const SolarPanelTelemetryPacket &packet)
{
    using Packet = SolarPanelTelemetryPacket;
    // std::swap_ranges needs ranges that do not overlap; this check holds that at compile time.
    static_assert(Packet::frontOffset + SolarPanelTelemetry::wireSize <= Packet::leftOffset,
                  "the front and left blocks must not overlap");
    // A copy, so the packet passed in keeps its order.
    QByteArray bytes = packet.toByteArray();
    const auto front = bytes.begin() + Packet::frontOffset;
    std::swap_ranges(front, front + SolarPanelTelemetry::wireSize,
                     bytes.begin() + Packet::leftOffset);
    return Packet::fromBytes(bytes);
}

} // namespace t1obc
