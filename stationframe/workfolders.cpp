/*
 * Creates each folder relative to the current directory and ignores mkdir's result. A folder
 * counts as ready when a directory stands at that name afterwards, so one that already exists is
 * accepted.
 */
#include "workfolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString prepareFolder(const QString &name)
{
    QDir::current().mkdir(name);
    return QFileInfo(name).isDir() ? name + QLatin1Char('/') : QString();
}

} // namespace

WorkFolders prepareWorkFolders()
{
    WorkFolders folders;
    folders.logs = prepareFolder(QStringLiteral("logs"));
    folders.pendingUploads = prepareFolder(QStringLiteral("pending_uploads"));
    folders.tle = prepareFolder(QStringLiteral("tle"));
    folders.downloads = prepareFolder(QStringLiteral("downloads"));
    return folders;
}
