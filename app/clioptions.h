#pragma once
// Pieces the headless tool's commands share: the satellite option and the working folder.

#include "workfolders.h"

#include <QString>

#include <functional>

class SatelliteChanger;

using SatelliteSelection = std::function<void(SatelliteChanger &)>;

// The selection for --satellite NAME (tarn1, tarnp or hux1); an error text for another name.
QString satelliteFromOption(const QString &name, SatelliteSelection *selection);

// Makes dir (created when missing) the current folder, prepares the work folders in it (into
// *folders) and sends the log there. False, with a line on standard error naming the command,
// when the folder cannot be used.
bool enterWorkFolder(const char *command, const QString &dir, WorkFolders *folders);

// Prints "tarngnd-cli COMMAND: error" and the command's usage on standard error; returns the
// tool's exit status for a usage error.
int reportUsageError(const char *command, const QString &error, const char *usage);
