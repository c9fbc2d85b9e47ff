import "format.js" as Format

// A PCU battery section (a PcuBatteryTelemetry record).
RowGroup {
    id: section

    property string key
    property var battery
    // The battery's telemetry fields, "pcu.battery1".
    property string fields
    readonly property var status: battery.status

    function switchText(enabled, overcurrent, overvoltage) {
        return (enabled ? "Enabled" : "Disabled") + " (" + Format.faultText(overcurrent, overvoltage, "; ") + ")"
    }

    rows: [
        DateRow { group: section.key; value: battery.timestamp },
        TelemetryObject { group: section.key; description: "Voltage"; field: fields + ".voltage"; value: battery.voltage_mV },
        TelemetryObject { group: section.key; description: "Charge current"; field: fields + ".chargeCurrent"; value: battery.chargeCurrent_mA },
        TelemetryObject { group: section.key; description: "Discharge current"; field: fields + ".dischargeCurrent"; value: battery.dischargeCurrent_mA },
        TelemetryObject {
            group: section.key
            description: "Charge status"
            content: section.switchText(section.status.isChargeEnabled, section.status.chargeOvercurrent, section.status.chargeOvervoltage)
            ok: !section.status.chargeOvercurrent && !section.status.chargeOvervoltage
        },
        TelemetryObject {
            group: section.key
            description: "Discharge status"
            content: section.switchText(section.status.isDischargeEnabled, section.status.dischargeOvercurrent, section.status.dischargeOvervoltage)
            ok: !section.status.dischargeOvercurrent && !section.status.dischargeOvervoltage
        }
    ]
}
