/*
 * Measures the folder itself, or a file's parent folder, so the file need not exist.
 */
#include "freediskspace.h"

#include <QFileInfo>
#include <QStorageInfo>

qint64 freeDiskBytes(const QString &path)
{
    const QFileInfo info(path);
    return QStorageInfo(info.isDir() ? info.absoluteFilePath() : info.absolutePath())
        .bytesAvailable();
}
