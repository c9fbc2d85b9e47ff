import "format.js" as Format

// A PCU battery section (a PcuBatteryTelemetry record).
RowGroup {
    id: section

    property string key
    property var battery

    function switchText(enabled, overcurrent, overvoltage) {
        return (enabled ? "Enabled" : "Disabled") + " (" + Format.faultText(overcurrent, overvoltage, "; ") + ")"
    }

    rows: [
        TelemetryObject { group: section.key; description: "Timestamp"; content: Format.formatDate(battery.timestamp) },
        TelemetryObject { group: section.key; description: "Voltage"; content: battery.voltage_mV + " mV" },
        TelemetryObject { group: section.key; description: "Charge current"; content: battery.chargeCurrent_mA + " mA" },
        TelemetryObject { group: section.key; description: "Discharge current"; content: battery.dischargeCurrent_mA + " mA" },
        TelemetryObject {
            group: section.key
            description: "Charge status"
            content: section.switchText(battery.status.isChargeEnabled, battery.status.chargeOvercurrent, battery.status.chargeOvervoltage)
        },
        TelemetryObject {
            group: section.key
            description: "Discharge status"
            content: section.switchText(battery.status.isDischargeEnabled, battery.status.dischargeOvercurrent,
                                        battery.status.dischargeOvervoltage)
        }
    ]
}
