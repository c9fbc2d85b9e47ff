import gs.station 1.0
import t1obc 1.0
import ".."

// TARN-1 telemetry 3: the on-board computer with both of its units, COM and the two dose sensors.
OnboardTelemetryTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, SatelliteChanger.TARN1)
}
