/*
 * Tunes the TS-2000's VFO A through its text commands; only setFrequency and configurePort do
 * anything, and the set-up and on/off hooks are empty.
 */
#include "ts2000radio.h"

TS2000Radio::TS2000Radio(PredicterController *predicterController, QObject *parent)
    : Radio(predicterController, intervalMs, false, parent)
{
    fixedOffsetHz = -1500;
}

void TS2000Radio::setFrequency(int hz)
{
    if (hz <= 0) {
        qWarning("Invalid frequency for the TS-2000: %d Hz", hz);
        return;
    }
    // The frequency is written as 11 zero-padded decimal digits, so 145800000 Hz becomes
    // "FA00145800000;".
    emit newCommand(QStringLiteral("FA%1;").arg(hz, 11, 10, QLatin1Char('0')).toLatin1());
}

void TS2000Radio::configurePort(int baudRate)
{
    // A request for 4800 baud gets two stop bits; any other request falls back to 9600 baud with
    // one stop bit.
    const bool slow = baudRate == 4800;
    settings.baudRate = slow ? 4800 : 9600;
    settings.parity = QSerialPort::NoParity;
    settings.stopBits = slow ? QSerialPort::TwoStop : QSerialPort::OneStop;
    settings.flowControl = QSerialPort::HardwareControl;
}

void TS2000Radio::initialSetup() {}

void TS2000Radio::turnOff() {}

void TS2000Radio::turnOn() {}
