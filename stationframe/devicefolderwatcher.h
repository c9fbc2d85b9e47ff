#pragma once

#include "hotplugmonitor.h"

#include <QFileSystemWatcher>

// Fallback monitor: device nodes appearing in or leaving /dev and /dev/snd. Where the system
// cannot watch folders, the file system watcher polls them instead.
class DeviceFolderWatcher : public HotplugMonitor
{
    Q_OBJECT
public:
    explicit DeviceFolderWatcher(const QStringList &folders = {QStringLiteral("/dev"),
                                                               QStringLiteral("/dev/snd")},
                                 QObject *parent = nullptr);

private:
    QFileSystemWatcher m_watcher;
};
