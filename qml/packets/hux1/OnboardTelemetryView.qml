import gs.station 1.0
import t1obc 1.0
import ".."

// HUX-1 telemetry 3: the on-board computer and COM, without dose sensor sections.
OnboardTelemetryTable {
    layoutPA: true
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, SatelliteChanger.HUX1)
    tidSections: false
}
