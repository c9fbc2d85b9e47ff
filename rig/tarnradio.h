#pragma once

#include "radio.h"

#include <QDateTime>

class PacketDecoder;

// The project's own serial receiver TARNRADIO. Commands are text lines: frequency ("f" and nine
// digits of Hz), data rate ("d", six digits of bit/s), packet length ("l", six digits of bytes)
// and the preamplifier's 5 V output ("v0", "v1"); the decoder's rate and length announcements are
// passed on as they come. A received line of 20 characters or more is a packet (hexadecimal, a
// separator, the RSSI in four characters, CR LF) and goes to the decoder with its RSSI; shorter
// lines are replies and are only logged. Writes a command every 100 ms.
class TARNRadio : public Radio
{
    Q_OBJECT
public:
    // predicterController and packetDecoder may be null (no tracking, no decoder).
    TARNRadio(PredicterController *predicterController, PacketDecoder *packetDecoder,
              QObject *parent = nullptr);

    static constexpr int intervalMs = 100;
    static constexpr int baudRate = 115200;
    // Lines shorter than this are replies; the rest are packets.
    static constexpr int shortestPacketLine = 20;
    static constexpr long maxFrequencyHz = 999999999;

    Q_INVOKABLE void set5VOut(bool value);

    // The packet of a received line: its hexadecimal text and its RSSI (0 when unreadable);
    // false for a reply (a line shorter than shortestPacketLine).
    static bool packetOfLine(const QString &line, QString *packetHex, int *rssi);

public slots:
    void setFrequency(int hz) override;
    void configurePort(int baudRate) override;
    void initialSetup() override;
    void turnOff() override;
    void turnOn() override;

signals:
    void dataReady(QDateTime timestamp, QString source, QString packetUpperHexString, int rssi);

private slots:
    void dataFromSerialPortSlot(QString data);
    void newDataRateSlot(uint newDataRateBPS);
    void newPacketLengthSlot(uint newPacketLengthBytes);

private:
    void sendLine(char command, qlonglong value, int digits);

    uint dataRateBps = 1250;
    uint packetLengthBytes = 70;
    bool fiveVoltOut = false;
};
