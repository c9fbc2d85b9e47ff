// Telemetry 1: the packet rows, then the six solar panels. (HUX-1 sends front and left in each
// other's place; the decoder has put them back before a packet gets here.)
PacketDetailsTable {
    id: view

    property alias ackRssiTail: leading.ackRssiTail

    model: rowsOf([leading, bottomPanel, frontPanel, rightPanel, leftPanel, backPanel, topPanel])

    LeadingRows { id: leading; packet: view.packet }
    SolarPanelRows { id: bottomPanel; key: "Bottom solar panel"; panel: view.packet.bottom }
    SolarPanelRows { id: frontPanel; key: "Front solar panel"; panel: view.packet.front }
    SolarPanelRows { id: rightPanel; key: "Right solar panel"; panel: view.packet.right }
    SolarPanelRows { id: leftPanel; key: "Left solar panel"; panel: view.packet.left }
    SolarPanelRows { id: backPanel; key: "Back solar panel"; panel: view.packet.back }
    SolarPanelRows { id: topPanel; key: "Top solar panel"; panel: view.packet.top }
}
