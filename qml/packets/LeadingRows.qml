import "format.js" as Format

// The rows every packet view starts with: when the packet was made, its signature and the three
// uplink commands it acknowledges.
RowGroup {
    property var packet
    // What follows the signal level in the acknowledgement texts.
    property string ackRssiTail: " dBm)"

    rows: [
        DateRow { group: "-"; value: packet.timestamp },
        TelemetryObject { group: "-"; description: "Signature"; content: Format.formatHexBytes(packet.signature) },
        TelemetryObject { group: "-"; description: "ACK1"; content: Format.ackText(packet.acknowledgedCommands[0], ackRssiTail) },
        TelemetryObject { group: "-"; description: "ACK2"; content: Format.ackText(packet.acknowledgedCommands[1], ackRssiTail) },
        TelemetryObject { group: "-"; description: "ACK3"; content: Format.ackText(packet.acknowledgedCommands[2], ackRssiTail) }
    ]
}
