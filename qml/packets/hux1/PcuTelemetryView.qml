import gs.station 1.0
import t1obc 1.0
import ".."

// HUX-1 telemetry 2: the power control units.
PcuTelemetryTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry2, SatelliteChanger.HUX1)
    // HUX-1's batteries have a view of their own (BatteryView).
    batterySections: false
}
