#pragma once

#include "receivesource.h"

class PacketDecoder;
#include "tarnradio.h"

// `receive --tarnradio PORT`: packets from the TARNRADIO receiver on a serial port, run as the
// program runs it: tuned to the chosen satellite, told each data rate and packet length the
// decoder expects, its packets delivered with their RSSI. Its 5 V output is left alone. It ends
// when the port goes away; a port that cannot be opened ends it with the port's reason.
class TarnRadioReceiveSource : public ReceiveSource
{
    Q_OBJECT
public:
    TarnRadioReceiveSource(const QString &port, int baudRate, unsigned long baseFrequencyHz,
                           PacketDecoder *decoder);

    void start() override;
    void stop() override;
    QString notReceivingReason() const override { return {}; }

private:
    void portFailed();

    TARNRadio m_radio;
    QString m_port;
    int m_baudRate;
    bool m_opening = false;
    bool m_running = false;
};

// The source for --tarnradio's value, with --baud's value (empty when not given); an error text
// for a bad value.
QString tarnRadioSourceFromOption(const QString &port, const QString &baudRate,
                                  ReceiveSourceFactory *factory);
