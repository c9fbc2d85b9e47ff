#pragma once

// The parameters of a device's serial port, handed by a controller to its handler. Data bits
// are not part of them: the port keeps its default of 8.
struct SerialPortSettings
{
    int baudRate = 9600;
    int parity = 0;      // a QSerialPort::Parity value
    int stopBits = 1;    // a QSerialPort::StopBits value
    int flowControl = 0; // a QSerialPort::FlowControl value
};
