/*
 * Prefers the libudev monitor; when create returns null, it logs this and watches the device
 * folders instead.
 */
#include "hotplugmonitor.h"

#include "devicefolderwatcher.h"
#include "udevhotplugmonitor.h"

std::unique_ptr<HotplugMonitor> HotplugMonitor::createForSystem()
{
    if (auto monitor = UdevHotplugMonitor::create())
        return monitor;
    qInfo("No device event monitor available, watching the device folders instead");
    return std::make_unique<DeviceFolderWatcher>();
}
