/*
 * Ties a DeviceController to the StationPart retry cycle: serial port errors become failures, and
 * a port closing after stopDevice becomes closed().
 */
#include "stationdevicecontrol.h"

#include "devicecontroller.h"

#include <utility>

StationDeviceControl::StationDeviceControl(QString name, DeviceController *controller, Waits waits,
                                           QObject *parent)
    : StationPart(std::move(name), waits, parent), m_controller(controller)
{
    connect(controller, &DeviceController::serialPortErrorSignal, this,
            [this] { failed(m_controller->lastError()); });
    connect(controller, &DeviceController::portClosed, this, [this] {
        // The exchange clears the flag, so closed() fires once for each stop, and a close that
        // stopDevice did not ask for emits nothing.
        if (std::exchange(m_closing, false))
            emit closed();
    });
}

void StationDeviceControl::startController(const std::function<void()> &start)
{
    // Cleared before starting, so a late close from an earlier stop does not emit closed().
    m_closing = false;
    start();
}

void StationDeviceControl::stopDevice()
{
    m_closing = true;
    m_controller->stop();
}
