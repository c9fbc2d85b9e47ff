#pragma once

#include "downlinkpackets.h"

namespace t1obc {

// HUX-1 sends the telemetry of its front panel where the others send the left one and the other
// way round. This returns the packet with the two 17-byte blocks exchanged, so that front and
// left read the panels they name; the bytes as received stay untouched.
SolarPanelTelemetryPacket exchangeFrontAndLeft(const SolarPanelTelemetryPacket &packet);

} // namespace t1obc
