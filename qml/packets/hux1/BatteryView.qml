import gs.station 1.0
import t1obc 1.0
import ".."

// HUX-1 telemetry 3/3: the packet's time and the four battery panels against their normal ranges.
PacketDetailsTable {
    id: view

    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3_A, SatelliteChanger.HUX1)
    model: rowsOf([packetRows].concat(panels.groups))

    RowGroup {
        id: packetRows
        rows: DateRow { group: "-"; value: view.packet.timestamp }
    }
    BatteryPanelSections { id: panels; packet: view.packet }
}
