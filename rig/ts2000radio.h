#pragma once

#include "radio.h"

// Kenwood TS-2000 through its text command set: only the VFO A frequency is set ("FA…;"), once a
// tracking tick; it has no set-up and is not switched on or off. Receives 1500 Hz below the
// downlink. Writes a command every 125 ms and reads nothing back.
class TS2000Radio : public Radio
{
    Q_OBJECT
public:
    explicit TS2000Radio(PredicterController *predicterController, QObject *parent = nullptr);

    static constexpr int intervalMs = 125;

public slots:
    void setFrequency(int hz) override;
    void configurePort(int baudRate) override;
    void initialSetup() override;
    void turnOff() override;
    void turnOn() override;
};
