import t1obc 1.0
import ".."
import "../satellite.js" as Satellite

// TARN-P telemetry 2: the power control units.
PcuTelemetryTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry2, Satellite.tarnp)
}
