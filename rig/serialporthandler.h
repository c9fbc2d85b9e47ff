#pragma once

#include "devicehandler.h"
#include "seriallinesplitter.h"

#include <QList>
#include <QTimer>

// One serial port of one device controller. Commands are queued and written one per timer
// period, because the devices cannot take a burst of commands. With readReplies set, received
// bytes are split into lines (dataRead); a run of more than readBufferCap bytes without a line end
// is dropped with one warning. A port is one the system lists (by its name, letter case
// included), one named in TARNGND_EXTRA_SERIAL_PORTS, or any path to a character device
// (DeviceDiscovery).
class SerialPortHandler : public DeviceHandler
{
    Q_OBJECT
public:
    static constexpr int readBufferCap = SerialLineSplitter::maxLineBytes;

    // Writes one command every periodMs; reads lines with splitLines.
    SerialPortHandler(int periodMs, bool splitLines, QObject *parent = nullptr);

public slots:
    void newCommandSlot(QByteArray command) override;
    void changePortSettings(QString portName, SerialPortSettings settings) override;
    void clearCommandList() override;
    void closePort() override;

private slots:
    void handleReadyRead();

private:
    void sendStep();
    // Errors the port reports by itself, such as a write that failed after it was queued or a
    // device that went away: reported once, and the port is closed.
    void portError(QSerialPort::SerialPortError error);

    QSerialPort port;
    SerialLineSplitter m_lines;
    QTimer sendTimer;
    int intervalMs;
    QList<QByteArray> commandQueue;
    bool readReplies;
    // Errors raised while a step or an open reports them itself are not reported twice.
    bool m_reportingItself = false;
};

// A command as the log shows it: text as it is (line ends escaped), other bytes in hexadecimal.
QString commandLogText(const QByteArray &command);
// The name of a serial port error ("ResourceError").
const char *serialPortErrorName(QSerialPort::SerialPortError error);
