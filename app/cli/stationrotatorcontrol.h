#pragma once

#include "stationdevicecontrol.h"
#include "stationsettings.h"

class Rotator;
class StationDevices;

// The antenna rotator the station hands tracking to, started as the window's "Control an antenna
// rotator" switch starts it, with the settings' port, baud rate, flip and parking choices.
// Stopping parks the antenna first when it parks between passes.
class StationRotatorControl : public StationDeviceControl
{
    Q_OBJECT
public:
    StationRotatorControl(StationDevices &devices, const StationRotatorSettings &settings,
                          Waits waits, QObject *parent = nullptr);

protected:
    void startDevice() override;
    void describe(QJsonObject &status) const override;

private:
    StationDevices &m_devices;
    StationRotatorSettings m_settings;
    Rotator *m_rotator;
};
