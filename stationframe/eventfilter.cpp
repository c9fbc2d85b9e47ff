/*
 * Restarts one single-shot timer on each device-change notice, so a burst of notices ends in a
 * single refresh of both device lists once the delay passes with no further notice.
 */
#include "eventfilter.h"

#include "devicediscovery.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

EventFilter::EventFilter(DeviceDiscovery *discovery, std::unique_ptr<HotplugMonitor> monitor,
                         std::chrono::milliseconds delay)
    : m_monitor(std::move(monitor))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    QObject::connect(&m_timer, &QTimer::timeout, discovery, &DeviceDiscovery::updateAudioDevices);
    QObject::connect(&m_timer, &QTimer::timeout, discovery, &DeviceDiscovery::updateSerialPorts);
    // With a null monitor, the Windows broadcast is the only trigger.
    if (m_monitor) {
        QObject::connect(m_monitor.get(), &HotplugMonitor::devicesChanged, &m_timer,
                         qOverload<>(&QTimer::start));
    }
}

EventFilter::~EventFilter() = default;

// Always returns false, so Qt goes on handling every message, including the device-change ones.
bool EventFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(result)
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG"
        && static_cast<MSG *>(message)->message == WM_DEVICECHANGE)
        m_timer.start();
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}
