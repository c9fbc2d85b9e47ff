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
// *folders) and sends the log there. False when the folder cannot be used.
bool enterWorkFolder(const QString &dir, WorkFolders *folders);
