/*
 * Opens the user's native store when no file is given, otherwise an INI file at that path.
 * nameSettingsStore sets the organisation and application names that the native store is found by,
 * so it has to run before the first openSettingsStore("").
 */
#include "settingsstore.h"

#include <QCoreApplication>

std::unique_ptr<QSettings> openSettingsStore(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

void nameSettingsStore()
{
    QCoreApplication::setOrganizationName(QStringLiteral("TARN-1 Team"));
    QCoreApplication::setApplicationName(QStringLiteral("TARNGNDAPP"));
}
