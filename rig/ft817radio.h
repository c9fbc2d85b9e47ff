#pragma once

#include "radio.h"

// Yaesu FT-817 through its CAT command set: five-byte frames P1 P2 P3 P4 opcode, frequencies in
// BCD. Small Doppler changes move only the clarifier (within ±clarifierRangeHz of the VFO); the
// VFO jumps by about twice that when the clarifier would leave its range. Receives in DIG mode,
// 1500 Hz below the downlink. Switching on is the wake-up frame, power on and LOCK OFF (the
// wake-up frame locks the panel of a radio that was on). Writes a frame every 300 ms and reads
// nothing back.
class FT817Radio : public Radio
{
    Q_OBJECT
public:
    explicit FT817Radio(PredicterController *predicterController, QObject *parent = nullptr);

    static constexpr int intervalMs = 300;
    static constexpr long maxFrequencyHz = 500000000;
    static constexpr int maxClarifierHz = 9999;

public slots:
    void setFrequency(int hz) override;
    void configurePort(int baudRate) override;
    void initialSetup() override;
    void turnOff() override;
    void turnOn() override;

private:
    void setVfo(long hz);
    void setClarifier(int hz);
    void sendFrame(quint8 p1, quint8 p2, quint8 p3, quint8 p4, quint8 opcode);

    int clarifierRangeHz = 5000;
    long vfoFrequencyHz = 0; // the last VFO frequency sent
};
