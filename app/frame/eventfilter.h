#pragma once

#include "hotplugmonitor.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <memory>

class DeviceDiscovery;

// Refreshes both device lists 600 ms after the last of a burst of device-change notifications:
// the Windows WM_DEVICECHANGE broadcast where it exists, the hot-plug monitor elsewhere.
class EventFilter : public QAbstractNativeEventFilter
{
public:
    explicit EventFilter(DeviceDiscovery *discovery,
                         std::unique_ptr<HotplugMonitor> monitor = HotplugMonitor::createForSystem());
    ~EventFilter() override;

    // Never consumes an event.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    QTimer m_timer;
    std::unique_ptr<HotplugMonitor> m_monitor;
};
