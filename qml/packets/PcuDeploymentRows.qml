import "format.js" as Format

// A PCU deployment section (a PcuDeploymentTelemetry record).
RowGroup {
    id: section

    property string key
    property var deployment

    rows: [
        TelemetryObject { group: section.key; description: "Timestamp"; content: Format.formatDate(deployment.timestamp) },
        TelemetryObject { group: section.key; description: "Uptime"; content: deployment.pcuUptimeMinutes + " min" + " (" + deployment.pcuBootCounter + " boots)" },
        TelemetryObject { group: section.key; description: "Deployment SW 1"; content: deployment.status.switch1 ? "ON" : "OFF" },
        TelemetryObject { group: section.key; description: "Deployment SW 2"; content: deployment.status.switch2 ? "ON" : "OFF" },
        TelemetryObject { group: section.key; description: "RBF"; content: deployment.status.removeBeforeFlight ? "ON" : "OFF" },
        TelemetryObject { group: section.key; description: "Deployment flag"; content: deployment.status.pcuDeploymentFlag },
        TelemetryObject { group: section.key; description: "Antenna flag"; content: deployment.status.pcuAntennaFlag }
    ]
}
