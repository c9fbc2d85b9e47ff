/*
 * Emits devicesChanged whenever the entries of a watched folder change; folders that are not
 * directories at construction are never watched.
 */
#include "devicefolderwatcher.h"

#include <QFileInfo>

DeviceFolderWatcher::DeviceFolderWatcher(const QStringList &folders, QObject *parent)
    : HotplugMonitor(parent)
{
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir())
            m_watcher.addPath(folder);
    }
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &HotplugMonitor::devicesChanged);
}
