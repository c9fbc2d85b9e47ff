import gs.station 1.0
import t1obc 1.0
import ".."

// TARN-1 telemetry 4: the beacon message, the software version and the diagnostics.
BeaconTable {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, SatelliteChanger.TARN1)
}
