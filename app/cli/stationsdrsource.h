#pragma once

#include "stationpart.h"
#include "stationsettings.h"

class SDRThread;

// An RTL-SDR dongle as the station's receiver: the program's SDR receiver started as the window's
// switch starts it, with the settings' PPM, offset and Doppler correction (fixed, or following
// tracking), recording each session when the settings say so. The dongle is the one whose serial
// number is device, else the one at the index device names, else (device empty) the first.
class StationSdrSource : public StationPart
{
    Q_OBJECT
public:
    StationSdrSource(SDRThread *receiver, QString device, const StationSdrSettings &settings,
                     Waits waits, QObject *parent = nullptr);

protected:
    void startDevice() override;
    void stopDevice() override;

private:
    // The dongle's place in the list just read; -1 with *error when there is none to open.
    int deviceIndex(QString *error) const;

    SDRThread *m_receiver;
    QString m_device;
    StationSdrSettings m_settings;
};

// Starts receiver with settings on the dongle at index, as the window's switch does.
void startSdrReceiver(SDRThread *receiver, int index, const StationSdrSettings &settings);
