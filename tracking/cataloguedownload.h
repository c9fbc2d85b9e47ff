#pragma once
// Where and how the element-set catalogue is downloaded. The address is a setting; the limits
// keep a slow or endless reply from stalling tracking or filling the disk.

#include <QUrl>

class QSettings;

struct CatalogueDownload
{
    QUrl url;                                   // HTTPS only, certificates always verified
    int timeoutMs = 60000;                      // whole request
    qint64 maxBytes = 32 * 1024 * 1024;         // a longer reply is dropped as a network error
    int refreshIntervalMs = 6 * 60 * 60 * 1000; // while tracking
};

// The catalogue of active satellites on the public server the build names.
QUrl defaultCatalogueUrl();

// The settings store's "Tracking/catalogueUrl", or the default when it is absent.
QUrl catalogueUrlSetting(const QSettings &store);
