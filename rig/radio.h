#pragma once

#include "devicecontroller.h"

#include <QString>

class PredicterController;

// The common part of the radio controllers: during a pass the radio follows the satellite's
// Doppler-shifted downlink (plus the user's and the model's offsets) from 5° below the horizon,
// and with turnOnOff it is switched on when the satellite comes near and off when it has gone.
// A concrete controller turns this into its device's commands, which its handler queues and
// writes. Lives in the main thread; tracking data arrive queued from the tracking thread.
class Radio : public DeviceController
{
    Q_OBJECT
public:
    // Makes a SerialPortHandler writing one command every intervalMs (of the tracking clock).
    // predicterController may be null: the radio then gets no tracking data.
    Radio(PredicterController *predicterController, int intervalMs, bool readReplies,
          QObject *parent = nullptr);

    Q_INVOKABLE void start(QString port, int baudRate, long offset, bool switchAroundPasses = true);
    // A check of the radio and its cable before a pass, while it does not follow the satellite:
    // switched on (with switchOn), set up and tuned to frequencyHz as it is (no offsets added),
    // then the port is closed and the radio left as it is.
    Q_INVOKABLE void tuneOnce(QString port, int baudRate, int frequencyHz, bool switchOn = true);

    // The elevation, degrees, from which the radio is on and tuned.
    static constexpr int nearHorizonDeg = -5;

    // The frequency last tuned to while following the satellite, Hz; 0 before the first.
    int trackedFrequencyHz() const { return m_trackedFrequencyHz; }

public slots:
    virtual void setFrequency(int hz) = 0;
    virtual void configurePort(int baudRate) = 0;
    virtual void initialSetup() = 0;
    virtual void turnOff() = 0;
    virtual void turnOn() = 0;

    void trackingDataSlot(double azimuth, double elevation, double downlink_freq,
                          double uplink_freq, double doppler100, QString nextAOSQS,
                          QString nextLOSQS);
    void newBaseFrequency(ulong frequencyHz);

protected:
    void finishForStop() override;
    // For controllers whose handler is not a serial port: deviceHandler is taken over.
    Radio(PredicterController *predicterController, DeviceHandler *deviceHandler,
          QObject *parent = nullptr);

    long offsetHz = 0;
    int fixedOffsetHz = 0;
    bool turnOnOff = true;
    int lastElevation = -181;
    ulong baseFrequencyHz;

private:
    int m_trackedFrequencyHz = 0;
};
