#pragma once

#include "hotplugmonitor.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <chrono>
#include <memory>

class DeviceDiscovery;

// Refreshes both device lists a delay (600 ms in the program) after the last of a burst of
// device-change notifications: the Windows WM_DEVICECHANGE broadcast where it exists, the hot-plug
// monitor elsewhere.
class EventFilter : public QAbstractNativeEventFilter
{
public:
    static constexpr std::chrono::milliseconds refreshDelay{600};

    explicit EventFilter(
        DeviceDiscovery *discovery,
        std::unique_ptr<HotplugMonitor> monitor = HotplugMonitor::createForSystem(),
        std::chrono::milliseconds delay = refreshDelay);
    ~EventFilter() override;

    // Never consumes an event.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    QTimer m_timer;
    std::unique_ptr<HotplugMonitor> m_monitor;
};
