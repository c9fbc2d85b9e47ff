// A PCU deployment section (a PcuDeploymentTelemetry record).
RowGroup {
    id: section

    property string key
    property var deployment

    rows: [
        DateRow { group: section.key; value: deployment.timestamp },
        TelemetryObject {
            group: section.key
            description: "Uptime"
            value: deployment.pcuBootCounter
            content: deployment.pcuUptimeMinutes + " min" + " (" + value + " boots)"
            min: 1
        },
        FlagRow { group: section.key; description: "Deployment SW 1"; value: deployment.status.switch1; setText: "ON"; clearText: "OFF" },
        FlagRow { group: section.key; description: "Deployment SW 2"; value: deployment.status.switch2; setText: "ON"; clearText: "OFF" },
        FlagRow { group: section.key; description: "RBF"; value: deployment.status.removeBeforeFlight; setText: "ON"; clearText: "OFF" },
        TelemetryObject { group: section.key; description: "Deployment flag"; value: deployment.status.pcuDeploymentFlag; min: 1 },
        TelemetryObject { group: section.key; description: "Antenna flag"; value: deployment.status.pcuAntennaFlag; min: 1 }
    ]
}
