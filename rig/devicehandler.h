#pragma once

#include "serialportsettings.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// What a radio or rotator controller talks to, only through signals: the link to its device and
// a queue of commands written to it one at a time. SerialPortHandler writes bytes to a serial
// port; HamlibHandler has Hamlib carry out text commands. A failure that should stop the
// controller is reported as sendCommandError; the handler itself never stops or reopens
// anything.
class DeviceHandler : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // Queues command; it is written after those queued before it.
    virtual void newCommandSlot(QByteArray command) = 0;
    // (Re)opens the link to the device named portName.
    virtual void changePortSettings(QString portName, SerialPortSettings settings) = 0;
    virtual void clearCommandList() = 0;
    // Empties the queue and closes the link.
    virtual void closePort() = 0;

signals:
    void sendCommandError(QSerialPort::SerialPortError error);
    // One line received from the device, its line end included.
    void dataRead(QString data);
    // The last command queued has been written.
    void allSent();
};
