#pragma once

class QStringList;

// `tarngnd-cli station [--settings FILE] ...`: the whole station without a window
// (HeadlessStation) until a stop signal, --seconds or the end of a replay. arguments are those
// after "station". Returns 0 after a clean stop, 1 when the settings, a named file or the working
// folder cannot be used, 2 for a usage error.
int runStationCommand(const QStringList &arguments);

// The command's part of the tool's help.
const char *stationUsageText();
