import gs.station 1.0
import t1obc 1.0
import ".."
import "../format.js" as Format

// HUX-1 telemetry 3/3: the four battery panels against their normal ranges, each read with its own
// calibration set; panels 3 and 4 also check their battery current.
PacketDetailsTable {
    id: view

    packet: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3_A, SatelliteChanger.HUX1)
    model: rowsOf([packetRows, panel1, panel2, panel3, panel4])

    RowGroup {
        id: packetRows
        rows: TelemetryObject { group: "-"; description: "Timestamp"; content: Format.formatDate(value); value: packet.timestamp; min: 1 }
    }
    BatteryPanelRows { id: panel1; key: "P1"; panel: view.packet.panel1; calibration: 0 }
    BatteryPanelRows { id: panel2; key: "P2"; panel: view.packet.panel2; calibration: 1 }
    BatteryPanelRows { id: panel3; key: "P3"; panel: view.packet.panel3; calibration: 2; minimumCurrent_mA: 1 }
    BatteryPanelRows { id: panel4; key: "P4"; panel: view.packet.panel4; calibration: 3; minimumCurrent_mA: 1 }
}
