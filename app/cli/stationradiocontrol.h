#pragma once

#include "stationdevicecontrol.h"
#include "stationsettings.h"

class Radio;
class StationDevices;

// The radio the station hands tracking to, started as the window's "Control a radio" switch
// starts it, with the settings' port, baud rate, offset and choices. Also the TARNRADIO receiver
// as the station's receiver: the same start, whose packets the receiver delivers to the decoder.
// Stopping switches the radio off first when it is switched around passes.
class StationRadioControl : public StationDeviceControl
{
    Q_OBJECT
public:
    // name: the part in the log.
    StationRadioControl(QString name, StationDevices &devices, const StationRadioSettings &settings,
                        Waits waits, QObject *parent = nullptr);

protected:
    void startDevice() override;
    void describe(QJsonObject &status) const override;

private:
    StationDevices &m_devices;
    StationRadioSettings m_settings;
    Radio *m_radio;
};
