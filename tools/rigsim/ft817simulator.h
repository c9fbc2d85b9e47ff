#pragma once

#include "devicesimulator.h"

// A Yaesu FT-817 on its CAT port: five-byte frames (P1 P2 P3 P4 opcode), frequencies in BCD.
// Keeps the two VFOs, mode, clarifier, lock and power state; answers the read commands (frequency
// and mode, receiver and transmitter status, EEPROM) as the radio does. Switched off, it takes
// the first frame as the dummy data that wakes it and then a power-on frame; switched on,
// opcode 00 locks the front panel.
class Ft817Simulator : public DeviceSimulator
{
    Q_OBJECT
public:
    explicit Ft817Simulator(const QString &portPath, QObject *parent = nullptr);

    // Where the radio receives: the VFO, moved by the clarifier while it is on.
    long receiveFrequencyHz() const;
    long vfoHz() const { return m_vfoHz[m_vfoB]; }
    int clarifierHz() const { return m_clarifierHz; }
    bool isPoweredOn() const { return m_poweredOn; }
    bool isLocked() const { return m_locked; }

protected:
    void consume(QByteArray &input) override;

private:
    void handle(const QByteArray &frame);
    char eepromByte(int address) const;

    static constexpr int vfoSelectionAddress = 0x55;

    long m_vfoHz[2] = {145000000, 145000000}; // A and B
    int m_vfoB = 0;
    int m_clarifierHz = 0;
    bool m_clarifierOn = false;
    quint8 m_mode = 0x01; // USB
    bool m_poweredOn = true;
    bool m_awake = false; // switched off, but woken up by a frame
    bool m_locked = false;
};
