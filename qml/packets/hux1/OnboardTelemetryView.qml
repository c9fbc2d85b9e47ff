import t1obc 1.0
import ".."
import "../satellite.js" as Satellite

// HUX-1 telemetry 3: the on-board computer and COM, without dose sensor sections.
OnboardTelemetryTablePA {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, Satellite.hux1)
    tidSections: false
}
