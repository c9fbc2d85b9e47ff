#include "tarnradio.h"

#include "devicehandler.h"
#include "packetdecoder.h"

TARNRadio::TARNRadio(PredicterController *predicterController, PacketDecoder *packetDecoder,
                     QObject *parent)
    : Radio(predicterController, intervalMs, true, parent)
{
    connect(handler, &DeviceHandler::dataRead, this, &TARNRadio::dataFromSerialPortSlot);
    if (!packetDecoder)
        return;
    connect(packetDecoder, &PacketDecoder::newPacketLength, this, &TARNRadio::newPacketLengthSlot);
    connect(packetDecoder, &PacketDecoder::newDataRate, this, &TARNRadio::newDataRateSlot);
    connect(this, &TARNRadio::dataReady, packetDecoder,
            &PacketDecoder::decodablePacketReceivedWithRssi);
}

void TARNRadio::set5VOut(bool value)
{
    fiveVoltOut = value;
}

void TARNRadio::sendLine(char command, qlonglong value, int digits)
{
    emit newCommand(command + QByteArray::number(value).rightJustified(digits, '0') + '\n');
}

void TARNRadio::setFrequency(int hz)
{
    if (hz <= 0 || hz > maxFrequencyHz) {
        qWarning("Invalid frequency for the TARN receiver: %d Hz", hz);
        return;
    }
    sendLine('f', hz, 9);
}

void TARNRadio::configurePort(int requestedBaudRate)
{
    if (requestedBaudRate != baudRate)
        qWarning("Invalid baud rate for TARN receiver, should be 115200");
    settings.baudRate = baudRate;
    settings.parity = QSerialPort::NoParity;
    settings.stopBits = QSerialPort::OneStop;
    settings.flowControl = QSerialPort::NoFlowControl;
}

void TARNRadio::initialSetup()
{
    setFrequency(static_cast<int>(baseFrequencyHz));
    sendLine('l', packetLengthBytes, 6);
    sendLine('d', dataRateBps, 6);
}

// The 5 V output is switched only for a receiver started with turnOnOff.
void TARNRadio::turnOn()
{
    if (turnOnOff)
        emit newCommand(fiveVoltOut ? "v1\n" : "v0\n");
}

void TARNRadio::turnOff()
{
    if (turnOnOff)
        emit newCommand("v0\n");
}

void TARNRadio::newDataRateSlot(uint newDataRateBPS)
{
    if (newDataRateBPS == dataRateBps)
        return;
    dataRateBps = newDataRateBPS;
    sendLine('d', dataRateBps, 6);
}

void TARNRadio::newPacketLengthSlot(uint newPacketLengthBytes)
{
    if (newPacketLengthBytes == packetLengthBytes)
        return;
    packetLengthBytes = newPacketLengthBytes;
    sendLine('l', packetLengthBytes, 6);
}

void TARNRadio::dataFromSerialPortSlot(QString data)
{
    if (data.size() < shortestPacketLine) {
        qInfo("TARNRADIO command reply: %s", qUtf8Printable(data));
        return;
    }
    const QString rssiField = data.mid(data.size() - 6, 4);
    qInfo("Data from serial port in TARNRADIO, length: %d dBm: %s", data.size(),
          qUtf8Printable(rssiField));
    qInfo("Data received from TARNRADIO: %s", qUtf8Printable(data));
    const QDateTime timestamp = QDateTime::currentDateTimeUtc();
    const QString source = QStringLiteral("TARNRADIO %1 BPS").arg(dataRateBps);
    const int rssi = rssiField.trimmed().toInt(); // 0 when unreadable
    emit dataReady(timestamp, source, data.left(data.size() - 7), rssi);
}
