// A PCU deployment section (a PcuDeploymentTelemetry record).
RowGroup {
    id: section

    property string key
    property var deployment
    // The deployment's telemetry fields, "pcu.deployment1".
    property string fields

    rows: [
        DateRow { group: section.key; value: deployment.timestamp },
        TelemetryObject {
            group: section.key
            description: "Uptime"
            field: section.fields + ".pcuBootCounter"
            value: deployment.pcuBootCounter
            content: deployment.pcuUptimeMinutes + " min" + " (" + value + " boots)"
        },
        FlagRow { group: section.key; description: "Deployment SW 1"; field: fields + ".status.switch1"; value: deployment.status.switch1; setText: "ON"; clearText: "OFF" },
        FlagRow { group: section.key; description: "Deployment SW 2"; field: fields + ".status.switch2"; value: deployment.status.switch2; setText: "ON"; clearText: "OFF" },
        FlagRow { group: section.key; description: "RBF"; field: fields + ".status.removeBeforeFlight"; value: deployment.status.removeBeforeFlight; setText: "ON"; clearText: "OFF" },
        TelemetryObject { group: section.key; description: "Deployment flag"; field: fields + ".status.pcuDeploymentFlag"; value: deployment.status.pcuDeploymentFlag },
        TelemetryObject { group: section.key; description: "Antenna flag"; field: fields + ".status.pcuAntennaFlag"; value: deployment.status.pcuAntennaFlag }
    ]
}
