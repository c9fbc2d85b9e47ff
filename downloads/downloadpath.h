#pragma once

#include <QByteArray>
#include <QString>

// The file name part of a downloaded file, made safe from the name the satellite sent (its
// bytes up to the first zero, at most 10): letters A-Z and a-z, digits, "_", "-" and "." stay,
// every other byte becomes "_"; a name of dots only has them turned into "_" too, and an empty
// name is "unnamed".
QString safeDownloadName(const QByteArray &downlinkedName);

// The path of a downloaded file without its extension: folder (ending in "/", or empty for the
// current folder) + satellite prefix + "_" + the safe name. Empty, with a warning, when that path
// would not lie directly inside folder.
QString downloadBasePath(const QString &folder, const QString &prefix,
                         const QByteArray &downlinkedName);
