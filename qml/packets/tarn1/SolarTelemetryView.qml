import t1obc 1.0
import ".."
import "../satellite.js" as Satellite

// TARN-1 telemetry 1: the solar panels.
SolarTelemetryTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry1, Satellite.tarn1)
}
