import QtQml 2.15

// The six solar panels of a Telemetry 1 packet, one section each. (HUX-1 sends front and left in
// each other's place; the decoder has put them back before a packet gets here.)
QtObject {
    id: sections

    property var packet
    readonly property var groups: [bottom, front, right, left, back, top]

    property SolarPanelRows bottom: SolarPanelRows { key: "Bottom solar panel"; panel: sections.packet.bottom; fields: "solar.bottom" }
    property SolarPanelRows front: SolarPanelRows { key: "Front solar panel"; panel: sections.packet.front; fields: "solar.front" }
    property SolarPanelRows right: SolarPanelRows { key: "Right solar panel"; panel: sections.packet.right; fields: "solar.right" }
    property SolarPanelRows left: SolarPanelRows { key: "Left solar panel"; panel: sections.packet.left; fields: "solar.left" }
    property SolarPanelRows back: SolarPanelRows { key: "Back solar panel"; panel: sections.packet.back; fields: "solar.back" }
    property SolarPanelRows top: SolarPanelRows { key: "Top solar panel"; panel: sections.packet.top; fields: "solar.top" }
}
