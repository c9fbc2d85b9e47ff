import t1obc 1.0
import ".."
import "../satellite.js" as Satellite

// TARN-P telemetry 4: the beacon.
BeaconTablePA {
    packet: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, Satellite.tarnp)
}
