/*
 * Resolves the catalogue address: the build's default, or the stored Tracking/catalogueUrl setting
 * when present.
 */
#include "cataloguedownload.h"

#include "buildsettings.h"

#include <QSettings>

QUrl defaultCatalogueUrl()
{
    return QUrl(QString::fromUtf8(BuildSettings::tleCatalogueUrl));
}

QUrl catalogueUrlSetting(const QSettings &store)
{
    return QUrl(
        store.value(QStringLiteral("Tracking/catalogueUrl"), defaultCatalogueUrl().toString())
            .toString());
}
