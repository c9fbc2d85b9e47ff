#pragma once

#include "subrecords.h"

#include <QString>

// The one-line texts of the on-board computer, the COM unit and the dose sensors.
namespace readable {

QString renderObcLine(const t1obc::ObcTelemetry &obc);
// TARN-P and HUX-1: the active unit's RTCC and motion sensor only; starts without a tab.
QString renderObcLinePA(const t1obc::ObcTelemetryPA &obc);
QString renderComLine(const t1obc::ComTelemetry &com);
QString renderTidLine(const t1obc::TidTelemetry &tid);

} // namespace readable
