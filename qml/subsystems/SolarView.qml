import "../packets"

// The six solar panels.
SubsystemView {
    title: "Latest data about the solar panels"
    model: rowsOf(panels.groups)

    SolarPanelSections { id: panels; packet: telemetry1packet }
}
