import "format.js" as Format

// A PCU battery section (a PcuBatteryTelemetry record).
RowGroup {
    id: section

    property string key
    property var battery
    readonly property var status: battery.status

    function switchText(enabled, overcurrent, overvoltage) {
        return (enabled ? "Enabled" : "Disabled") + " (" + Format.faultText(overcurrent, overvoltage, "; ") + ")"
    }

    rows: [
        DateRow { group: section.key; value: battery.timestamp },
        TelemetryObject { group: section.key; description: "Voltage"; value: battery.voltage_mV; unit: "mV"; min: 2300; max: 5000 },
        TelemetryObject { group: section.key; description: "Charge current"; value: battery.chargeCurrent_mA; unit: "mA"; min: 0; max: 500 },
        TelemetryObject { group: section.key; description: "Discharge current"; value: battery.dischargeCurrent_mA; unit: "mA"; min: 0; max: 500 },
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
