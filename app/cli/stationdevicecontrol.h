#pragma once

#include "stationpart.h"

#include <functional>

class DeviceController;

// A radio or rotator controller the station runs: a failed port is opened again later, and a
// stop lets the controller finish (switch the radio off, park the antenna) before it closes the
// port, which closed() then tells.
class StationDeviceControl : public StationPart
{
    Q_OBJECT
public:
    // Stopped, and the port not yet closed.
    bool isClosing() const { return m_closing; }

signals:
    void closed();

protected:
    StationDeviceControl(QString name, DeviceController *controller, Waits waits, QObject *parent);

    // Starts the controller; the first step of every startDevice.
    void startController(const std::function<void()> &start);
    void stopDevice() override;

private:
    DeviceController *m_controller;
    bool m_closing = false;
};
