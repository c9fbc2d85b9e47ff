/*
 * Drives an FT-817 by emitting five-byte CAT frames as commands. While the wanted frequency stays
 * within clarifierRangeHz of the last VFO sent, setFrequency moves only the clarifier. Beyond that
 * range, setVfo retunes clarifierRangeHz past the wanted frequency, which leaves the clarifier at
 * the far end of its range.
 */
#include "ft817radio.h"

#include <cstdlib>

namespace {

// Opcodes of the CAT frames.
constexpr quint8 opSetFrequency = 0x01;
constexpr quint8 opClarifierOn = 0x05;
constexpr quint8 opSetMode = 0x07;
constexpr quint8 opPowerOn = 0x0F;
constexpr quint8 opPowerOff = 0x8F;
constexpr quint8 opClarifierOffset = 0xF5;
constexpr quint8 opWakeUp = 0x00; // LOCK ON to a radio that is already on
constexpr quint8 opLockOff = 0x80;
constexpr quint8 modeDig = 0x0A;

// Two decimal digits, 0-99, as one BCD byte.
quint8 bcd(long value)
{
    // For example, 47 gives 0x47, and 1234 keeps only its last two digits, giving 0x34.
    return static_cast<quint8>(((value / 10) % 10) << 4 | (value % 10));
}

} // namespace

FT817Radio::FT817Radio(PredicterController *predicterController, QObject *parent)
    : Radio(predicterController, intervalMs, false, parent)
{
    fixedOffsetHz = -1500;
}

void FT817Radio::sendFrame(quint8 p1, quint8 p2, quint8 p3, quint8 p4, quint8 opcode)
{
    const char frame[] = {static_cast<char>(p1), static_cast<char>(p2), static_cast<char>(p3),
                          static_cast<char>(p4), static_cast<char>(opcode)};
    emit newCommand(QByteArray(frame, sizeof frame));
}

void FT817Radio::setVfo(long hz)
{
    if (hz <= 0 || hz > maxFrequencyHz) {
        qWarning("Invalid frequency, it should be less than 500 MHz");
        return;
    }
    // For example, 145800000 Hz gives 14 58 00 00 then the opcode; the frame carries 10 Hz steps,
    // so the units digit is dropped.
    sendFrame(bcd(hz / 10000000), bcd(hz / 100000 % 100), bcd(hz / 1000 % 100), bcd(hz / 10 % 100),
              opSetFrequency);
    vfoFrequencyHz = hz;
}

void FT817Radio::setClarifier(int hz)
{
    if (hz < -maxClarifierHz || hz > maxClarifierHz) {
        qWarning("Invalid CLAR value, should be less than 10kHz");
        return;
    }
    const int size = std::abs(hz);
    // For example, -1234 Hz gives 01 00 01 23 F5: P1 is 0x01 for zero or negative offsets, and the
    // units digit is dropped.
    sendFrame(hz <= 0 ? 0x01 : 0x00, 0x00, bcd(size / 1000), bcd(size / 10 % 100),
              opClarifierOffset);
}

void FT817Radio::setFrequency(int hz)
{
    // For example, with the VFO at 145800000 and 145806000 wanted, the gap of 6000 exceeds 5000,
    // so the VFO goes to 145811000 and the clarifier to -5000.
    if (std::labs(hz - vfoFrequencyHz) > clarifierRangeHz)
        setVfo(vfoFrequencyHz < hz ? hz + clarifierRangeHz : hz - clarifierRangeHz);
    setClarifier(static_cast<int>(hz - vfoFrequencyHz));
}

void FT817Radio::configurePort(int baudRate)
{
    // Any rate other than 4800 becomes 9600.
    settings.baudRate = baudRate == 4800 ? 4800 : 9600;
    settings.parity = QSerialPort::NoParity;
    settings.stopBits = QSerialPort::TwoStop;
    settings.flowControl = QSerialPort::NoFlowControl;
}

void FT817Radio::initialSetup()
{
    sendFrame(modeDig, 0x00, 0x00, 0x00, opSetMode);
    setVfo(static_cast<long>(baseFrequencyHz) + fixedOffsetHz);
    sendFrame(0x00, 0x00, 0x00, 0x00, opClarifierOffset);
    sendFrame(0x00, 0x00, 0x00, 0x00, opClarifierOn);
}

void FT817Radio::turnOn()
{
    if (!turnOnOff)
        return;
    sendFrame(0x00, 0x00, 0x00, 0x00, opWakeUp);
    sendFrame(0x00, 0x00, 0x00, 0x00, opPowerOn);
    // A radio that was on took the wake-up frame as LOCK ON: its front panel is freed again.
    sendFrame(0x00, 0x00, 0x00, 0x00, opLockOff);
}

void FT817Radio::turnOff()
{
    if (turnOnOff)
        sendFrame(0x00, 0x00, 0x00, 0x00, opPowerOff);
}
