import gs.station 1.0
import t1obc 1.0
import ".."

// HUX-1 telemetry 4: the beacon.
BeaconTable {
    layoutPA: true
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, SatelliteChanger.HUX1)
}
