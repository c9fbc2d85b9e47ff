import t1obc 1.0
import ".."
import "../satellite.js" as Satellite

// TARN-P telemetry 1: the solar panels.
SolarTelemetryTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry1, Satellite.tarnp)
    ackRssiTail: "dBm)"
}
