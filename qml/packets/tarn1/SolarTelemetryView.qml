import gs.station 1.0
import t1obc 1.0
import ".."

// TARN-1 telemetry 1: the solar panels.
SolarTelemetryTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry1, SatelliteChanger.TARN1)
}
