#pragma once

#include "devicesimulator.h"

// The project's TARNRADIO receiver on its serial port (115200 bit/s). Takes the text commands
// "fNNNNNNNNN" (frequency, Hz), "dNNNNNN" (data rate, bit/s), "lNNNNNN" (packet length, bytes),
// "v0"/"v1" (5 V preamplifier output), each ending in LF, and answers every one with a short
// line: "OK " and the command, or "ERR" and the command for one it cannot take (at most 19
// characters with CR LF). Received packets go to the program as lines: the packet in upper-case
// hexadecimal, a space, the RSSI in dBm as four characters (space-padded) and CR LF.
class TarnRadioSimulator : public DeviceSimulator
{
    Q_OBJECT
public:
    explicit TarnRadioSimulator(const QString &portPath, QObject *parent = nullptr);

    // Sends a packet line, as the receiver does when it has received one.
    void receivePacket(const QByteArray &packet, int rssiDbm);

    long frequencyHz() const { return m_frequencyHz; }
    int dataRateBps() const { return m_dataRateBps; }
    int packetLengthBytes() const { return m_packetLengthBytes; }
    bool isFiveVoltOn() const { return m_fiveVoltOn; }

protected:
    void consume(QByteArray &input) override;

private:
    void handle(const QByteArray &command);

    long m_frequencyHz = 0;
    int m_dataRateBps = 1250;
    int m_packetLengthBytes = 70;
    bool m_fiveVoltOn = false;
};

// A packet line as the receiver sends it.
QByteArray tarnRadioPacketLine(const QByteArray &packet, int rssiDbm);
