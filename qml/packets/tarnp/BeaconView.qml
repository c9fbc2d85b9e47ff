import gs.station 1.0
import t1obc 1.0
import ".."

// TARN-P telemetry 4: the beacon.
BeaconTable {
    layoutPA: true
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, SatelliteChanger.TARNP)
}
