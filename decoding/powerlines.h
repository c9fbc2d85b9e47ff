#pragma once

#include "subrecords.h"

#include <QString>

// The one-line texts of the power system's sub-records: solar panels and the power control unit.
namespace readable {

QString renderSolarPanelLine(const t1obc::SolarPanelTelemetry &panel);
QString renderDeploymentLine(const t1obc::PcuDeploymentTelemetry &deployment);
QString renderBatteryLine(const t1obc::PcuBatteryTelemetry &battery);
QString renderBusLine(const t1obc::PcuBusTelemetry &bus);
QString renderSdcLine(const t1obc::PcuSdcTelemetry &sdc);

} // namespace readable
