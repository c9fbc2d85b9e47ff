/*
 * Drives the TARN receiver through its serial handler. Settings and the decoder's announcements
 * become text command lines emitted as newCommand. Lines the handler reads come back through
 * dataFromSerialPortSlot, which passes packet lines to the decoder as dataReady and only logs
 * replies. The constructor always connects the handler's lines, but connects the decoder in both
 * directions only when one is given. The current data rate and packet length are kept, so an
 * announcement equal to them sends nothing.
 */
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
    // Sends nothing by itself; the stored choice takes effect at the next turnOn.
    fiveVoltOut = value;
}

void TARNRadio::sendLine(char command, qlonglong value, int digits)
{
    // The value is zero-padded to digits characters, so sendLine('d', 1250, 6) sends "d001250\n";
    // a value with more digits than that is sent whole, not cut.
    emit newCommand(command + QByteArray::number(value).rightJustified(digits, '0') + '\n');
}

void TARNRadio::setFrequency(int hz)
{
    // maxFrequencyHz is the largest value that fits the nine digits sendLine pads to.
    if (hz <= 0 || hz > maxFrequencyHz) {
        qWarning("Invalid frequency for the TARN receiver: %d Hz", hz);
        return;
    }
    sendLine('f', hz, 9);
}

void TARNRadio::configurePort(int requestedBaudRate)
{
    // The receiver runs only at baudRate, so any other request is warned about and replaced rather
    // than refused.
    if (requestedBaudRate != baudRate)
        qWarning("Invalid baud rate for TARN receiver, should be 115200");
    settings.baudRate = baudRate;
    settings.parity = QSerialPort::NoParity;
    settings.stopBits = QSerialPort::OneStop;
    settings.flowControl = QSerialPort::NoFlowControl;
}

void TARNRadio::initialSetup()
{
    // Frequency, packet length and data rate go out in that order, taken from the current fields,
    // so a set-up after the decoder has announced new values sends those values.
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
    // Repeated announcements of the same value queue no command.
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

bool TARNRadio::packetOfLine(const QString &line, QString *packetHex, int *rssi)
{
    // For a line of 20 characters, the RSSI is taken from positions 14 to 17 and the packet is
    // positions 0 to 12. Position 13 (the separator) and the last two characters are skipped.
    if (line.size() < shortestPacketLine)
        return false;
    *rssi = line.mid(line.size() - 6, 4).trimmed().toInt(); // 0 when unreadable
    *packetHex = line.left(line.size() - 7);
    return true;
}

void TARNRadio::dataFromSerialPortSlot(QString data)
{
    QString packetHex;
    int rssi = 0;
    // A reply is logged and never reaches the decoder.
    if (!packetOfLine(data, &packetHex, &rssi)) {
        qInfo("TARNRADIO command reply: %s", qUtf8Printable(data));
        return;
    }
    qInfo("Data from serial port in TARNRADIO, length: %d dBm: %s", data.size(),
          qUtf8Printable(data.mid(data.size() - 6, 4)));
    qInfo("Data received from TARNRADIO: %s", qUtf8Printable(data));
    // The source names the data rate in use when the line arrived.
    const QString source = QStringLiteral("TARNRADIO %1 BPS").arg(dataRateBps);
    emit dataReady(QDateTime::currentDateTimeUtc(), source, packetHex, rssi);
}
