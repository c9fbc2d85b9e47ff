#pragma once

#include <QObject>

#include <memory>

// Tells when a device may have been plugged in or removed. Receivers re-read their device lists,
// so a spurious notification costs one refresh and nothing else.
class HotplugMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The best monitor that works on this machine: the kernel's device events through libudev,
    // or else a watch on the device folders.
    static std::unique_ptr<HotplugMonitor> createForSystem();

signals:
    void devicesChanged();
};
