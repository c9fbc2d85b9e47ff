/*
 * Opens a udev context and a netlink monitor limited to the tty and sound subsystems, and hands
 * both to the object, which owns them and releases them in its destructor. A QSocketNotifier on
 * the monitor's descriptor calls readEvents when events are waiting. readEvents drains every
 * waiting event and collects its action, and takeActions reduces these to at most one
 * devicesChanged.
 */
#include "udevhotplugmonitor.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <libudev.h>

std::unique_ptr<UdevHotplugMonitor> UdevHotplugMonitor::create()
{
    udev *context = udev_new();
    if (!context)
        return nullptr;
    const bool udevdRuns = QFileInfo::exists(QStringLiteral("/run/udev/control"));
    // The presence of udevd's control socket decides the source: "udev" events arrive after udevd
    // has handled the device, "kernel" events come straight from the kernel.
    udev_monitor *monitor = udev_monitor_new_from_netlink(context, udevdRuns ? "udev" : "kernel");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0
        || udev_monitor_filter_add_match_subsystem_devtype(monitor, "sound", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        // On any failed step, both the monitor and the context are released and no object is made.
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevHotplugMonitor>(new UdevHotplugMonitor(context, monitor));
}

UdevHotplugMonitor::UdevHotplugMonitor(udev *context, udev_monitor *monitor)
    : m_udev(context), m_monitor(monitor),
      m_notifier(new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevHotplugMonitor::readEvents);
}

UdevHotplugMonitor::~UdevHotplugMonitor()
{
    // The notifier is deleted before the monitor is released, so the descriptor is no longer
    // watched once it closes.
    delete m_notifier;
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
}

void UdevHotplugMonitor::readEvents()
{
    QByteArrayList actions;
    // Loops until no event is left, so one notification handles a burst of events.
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        actions << QByteArray(udev_device_get_action(device));
        udev_device_unref(device);
    }
    takeActions(actions);
}

void UdevHotplugMonitor::takeActions(const QByteArrayList &actions)
{
    // For example, {"change", "add", "add"} emits once, while {"change"} alone emits nothing.
    if (actions.contains("add") || actions.contains("remove"))
        emit devicesChanged();
}
