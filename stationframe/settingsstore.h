#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The settings store the program's objects read and write: the user's own (the platform's native
// store, named after the organisation and the application), or an INI file of the same groups
// and keys named by the user (the unattended station's --settings FILE).
std::unique_ptr<QSettings> openSettingsStore(const QString &file);

// Names the application as the user's store is found by (organisation and application name);
// before the store is first opened.
void nameSettingsStore();
