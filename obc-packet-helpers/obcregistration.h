#pragma once

namespace t1obc {

// Registers every record type and enumeration of the library as a metatype under its full name
// ("t1obc::SpectrumPacket", "t1obc::EnergyMode"), so they travel in queued signals and QVariants,
// and the QML module "t1obc" 1.0: the enumerations as the uncreatable namespace object "OBC", each
// record as an uncreatable type of its own name, PacketHelper as the uncreatable "UplinkHelper" and
// the telemetry fields as the singleton "TelemetryFields".
// Call once at start-up, before the QML engine exists. The PacketHelper instance that QML uses is
// not created here: start-up publishes it as the context property "Packet".
void registerTypes();

} // namespace t1obc
