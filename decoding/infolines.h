#pragma once

#include "subrecords.h"

#include <QString>

// The one-line texts of the beacon diagnostics, the HUX-1 batteries and downloaded file entries.
namespace readable {

QString renderDiagnosticLine(const t1obc::DiagnosticInfo &diag);
QString renderDiagnosticLinePA(const t1obc::DiagnosticInfoPA &diag);
// Battery panel k (1 to 4), shown with calibration set k; a value the calibration cannot give
// reads "nan".
QString renderBatteryPanelLine(const t1obc::BatteryTelemetryA &panel, int k);
QString renderFileEntry(const t1obc::FileEntry &entry);
// The name of a FileType value; "UNKNOWN" for any value without one.
QString fileTypeName(int type);

} // namespace readable
