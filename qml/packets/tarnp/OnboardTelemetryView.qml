import gs.station 1.0
import t1obc 1.0
import ".."

// TARN-P telemetry 3: the on-board computer, COM and the dose sensors.
OnboardTelemetryTable {
    layoutPA: true
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, SatelliteChanger.TARNP)
}
