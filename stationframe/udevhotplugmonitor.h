#pragma once

#include "hotplugmonitor.h"

#include <QByteArrayList>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// Device arrival and removal of serial ports and sound cards, read from a udev monitor socket in
// the event loop. Listens to udevd where it runs (device nodes are ready by then), otherwise to
// the kernel's own events.
class UdevHotplugMonitor : public HotplugMonitor
{
    Q_OBJECT
public:
    // Null when no monitor socket can be opened.
    static std::unique_ptr<UdevHotplugMonitor> create();
    ~UdevHotplugMonitor() override;

    // The actions ("add", "remove", "change", ...) of the device events read from the socket at
    // once: devicesChanged() once if any of them adds or removes a device.
    void takeActions(const QByteArrayList &actions);

private:
    UdevHotplugMonitor(udev *context, udev_monitor *monitor);
    void readEvents();

    udev *m_udev;
    udev_monitor *m_monitor;
    QSocketNotifier *m_notifier;
};
