import gs.station 1.0
import t1obc 1.0
import ".."

// TARN-1 telemetry 2: the power control units.
PcuTelemetryTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry2, SatelliteChanger.TARN1)
}
