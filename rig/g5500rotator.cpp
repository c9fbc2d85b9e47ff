#include "g5500rotator.h"

G5500Rotator::G5500Rotator(PredicterController *predicterController, QObject *parent)
    : Rotator(predicterController, intervalMs, parent)
{
}

void G5500Rotator::setPosition(int az, int el)
{
    emit newCommand(QStringLiteral("W%1 %2\n")
                        .arg(az, 3, 10, QLatin1Char('0'))
                        .arg(el, 3, 10, QLatin1Char('0'))
                        .toLatin1());
}

void G5500Rotator::configurePort(int baudRate)
{
    settings.baudRate =
        baudRate == 1200 || baudRate == 2400 || baudRate == 4800 ? baudRate : 9600;
    settings.parity = QSerialPort::NoParity;
    settings.stopBits = QSerialPort::OneStop;
    settings.flowControl = QSerialPort::NoFlowControl;
}

void G5500Rotator::initialSetup() {}

void G5500Rotator::park()
{
    setPosition(static_cast<int>(parkingAz), static_cast<int>(parkingEl));
}
