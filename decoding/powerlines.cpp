/*
 * Turns each power sub-record into a line of label and value pairs for the packet texts, reading
 * its getters in display order and passing the pairs to fields. The separators live in the labels.
 * A line's first label starts with a tab and the others with a space. A label starting with a
 * newline and tab begins a second row, which holds the fault flags. Numbers and flags become text
 * through QString::number, apart from the temperature and the antenna status.
 */
#include "powerlines.h"

#include "textformat.h"

namespace readable {

QString renderSolarPanelLine(const t1obc::SolarPanelTelemetry &panel)
{
    // The temperature goes through c10 rather than QString::number, and Status shows the text of
    // antennaStatus instead of a number.
    return fields({{"\tT[°C]:", c10(panel.temperature_C10())},
                   {" Ii[mA]:", QString::number(panel.inputCurrent_mA())},
                   {" Io[mA]:", QString::number(panel.outputCurrent_mA())},
                   {" Vi[mV]:", QString::number(panel.inputVoltage_mV())},
                   {" Vo[mV]:", QString::number(panel.outputVoltage_mV())},
                   {" LSR[mV]:", QString::number(panel.lightSensorReading_mV())},
                   {" Status:", panel.status().antennaStatus()}});
}

QString renderDeploymentLine(const t1obc::PcuDeploymentTelemetry &deployment)
{
    // The flags come from the status value; the boot counter and uptime come from the record
    // itself.
    const t1obc::PcuDeploymentStatus status = deployment.status();
    return fields({{"\tDEPSW1:", QString::number(status.switch1())},
                   {" DEPSW2:", QString::number(status.switch2())},
                   {" RBF:", QString::number(status.removeBeforeFlight())},
                   {" Deployment:", QString::number(status.pcuDeploymentFlag())},
                   {" Antenna open:", QString::number(status.pcuAntennaFlag())},
                   {" Boot counter:", QString::number(deployment.pcuBootCounter())},
                   {" Uptime[m]:", QString::number(deployment.pcuUptimeMinutes())}});
}

QString renderBatteryLine(const t1obc::PcuBatteryTelemetry &battery)
{
    const t1obc::PcuBatteryStatus status = battery.status();
    // Row one holds voltage, currents and the enable flags; after the newline, row two holds the
    // four charge and discharge fault flags.
    return fields({{"\tV[mV]:", QString::number(battery.voltage_mV())},
                   {" Ic[mA]:", QString::number(battery.chargeCurrent_mA())},
                   {" Idc[mA]:", QString::number(battery.dischargeCurrent_mA())},
                   {" Charge:", QString::number(status.isChargeEnabled())},
                   {" Discharge:", QString::number(status.isDischargeEnabled())},
                   {"\n\tCharge Overcurrent:", QString::number(status.chargeOvercurrent())},
                   {" Charge Overvoltage:", QString::number(status.chargeOvervoltage())},
                   {" Discharge overcurrent:", QString::number(status.dischargeOvercurrent())},
                   {" Discharge overvoltage:", QString::number(status.dischargeOvervoltage())}});
}

QString renderBusLine(const t1obc::PcuBusTelemetry &bus)
{
    const t1obc::PcuBusStatus status = bus.status();
    // Bus voltages and OBC currents go on row one; the two limiter overcurrent flags go on row
    // two.
    return fields({{"\tRBV[mV]:", QString::number(bus.regulatedBusVoltage_mV())},
                   {" URBV[mV]:", QString::number(bus.unregulatedBusVoltage_mV())},
                   {" OBC1I[mA]:", QString::number(bus.obc1CurrentConsumption_mA())},
                   {" OBC2I[mA]:", QString::number(bus.obc2CurrentConsumption_mA())},
                   {"\n\tOBC1 Limiter overcurrent:", QString::number(status.obc1Overcurrent())},
                   {" OBC2 Limiter overcurrent:", QString::number(status.obc2Overcurrent())}});
}

QString renderSdcLine(const t1obc::PcuSdcTelemetry &sdc)
{
    const t1obc::PcuSdcChainStatus status = sdc.status();
    // Chain 1 and chain 2 readings go on row one; their four fault flags go on row two, in the
    // same order.
    return fields({{"\t1Ii[mA]:", QString::number(sdc.chain1InputCurrent_mA())},
                   {" 1Io[mA]:", QString::number(sdc.chain1OutputCurrent_mA())},
                   {" 1Vo[mV]:", QString::number(sdc.chain1OutputVoltage_mV())},
                   {" 2Ii[mA]:", QString::number(sdc.chain2InputCurrent_mA())},
                   {" 2Io[mA]:", QString::number(sdc.chain2OutputCurrent_mA())},
                   {" 2Vo[mV]:", QString::number(sdc.chain2OutputVoltage_mV())},
                   {"\n\t1Overcurrent:", QString::number(status.chain1Overcurrent())},
                   {" 1Overvoltage:", QString::number(status.chain1Overvoltage())},
                   {" 2Overcurrent:", QString::number(status.chain2Overcurrent())},
                   {" 2Overvoltage:", QString::number(status.chain2Overvoltage())}});
}

} // namespace readable
