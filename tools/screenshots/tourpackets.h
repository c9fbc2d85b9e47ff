#pragma once

#include <QStringList>

// Decoded downlink packets, as upper-case hex lines for the manual packet input, that give every
// page of a satellite plausible values and a few that lie outside their normal ranges: the last
// packet of each telemetry kind the satellite sends (0 TARN-1, 1 TARN-P, 2 HUX-1), the onboard
// telemetry last.
QStringList tourPackets(int satellite);
