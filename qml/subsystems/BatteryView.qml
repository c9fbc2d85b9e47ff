import "../packets"

// HUX-1's four battery panels.
SubsystemView {
    title: "Latest data about the battery panel (BATT)"
    model: rowsOf(panels.groups)

    BatteryPanelSections { id: panels; packet: telemetry5packet }
}
