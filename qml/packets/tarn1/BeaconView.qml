import gs.station 1.0
import t1obc 1.0
import ".."
import "../format.js" as Format

// TARN-1 telemetry 4: the beacon message, the software version and the diagnostics.
PacketDetailsTable {
    id: view

    readonly property var diag: packet.diag

    packet: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, SatelliteChanger.TARN1)
    model: rowsOf([leading, beaconRows])

    LeadingRows { id: leading; packet: view.packet }
    RowGroup {
        id: beaconRows
        rows: [
            TelemetryObject { group: "Beacon"; description: "Message"; content: packet.message },
            TelemetryObject { group: "Beacon"; description: "Version info"; content: packet.versionInfo },
            TelemetryObject { group: "Diag"; description: "OBC flash checksum"; content: diag.flashChecksum },
            TelemetryObject { group: "Diag"; description: "Last uplink timestamp"; content: Format.formatDate(diag.lastUplinkTimestamp) },
            TelemetryObject { group: "Diag"; description: "OBC uptime"; content: diag.obcUptimeMin + " min" },
            TelemetryObject { group: "Diag"; description: "COM uptime"; content: diag.comUptimeMin + " min" },
            TelemetryObject { group: "Diag"; description: "TX voltage drop"; content: diag.txVoltageDrop_10mV * 10 + " mV" },
            TelemetryObject { group: "Diag"; description: "Timed task count"; content: diag.taskCount },
            TelemetryObject { group: "Diag"; description: "Energy mode"; content: diag.status.energyMode },
            TelemetryObject { group: "Diag"; description: "TCXO works"; content: Format.okText(diag.status.tcxoWorks) }
        ]
    }
}
