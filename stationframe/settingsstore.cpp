#include "settingsstore.h"

std::unique_ptr<QSettings> openSettingsStore(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}
