/*
 * Adapts TARNRadio to ReceiveSource. The radio gets the satellite's base frequency and the
 * decoder, and its serial port errors become ended(). m_opening is true only inside m_radio.start,
 * which separates a port that never opened (exitInputUnreadable) from one lost later (0).
 * m_running stops errors after stop() or after a first failure from ending the source twice.
 * tarnRadioSourceFromOption checks --baud and returns a factory that builds the source for the
 * station's current satellite.
 */
#include "tarnradioreceivesource.h"

#include "clidecoder.h"
#include "clioptions.h"

#include <QTextStream>

TarnRadioReceiveSource::TarnRadioReceiveSource(const QString &port, int baudRate,
                                               unsigned long baseFrequencyHz,
                                               PacketDecoder *decoder)
    : m_radio(nullptr, decoder), m_port(port), m_baudRate(baudRate)
{
    m_radio.newBaseFrequency(baseFrequencyHz);
    connect(&m_radio, &Radio::serialPortErrorSignal, this, &TarnRadioReceiveSource::portFailed);
}

void TarnRadioReceiveSource::start()
{
    m_running = true;
    // The port is opened, or has failed, when start returns.
    m_opening = true;
    m_radio.start(m_port, m_baudRate, 0, false);
    m_opening = false;
}

void TarnRadioReceiveSource::stop()
{
    m_running = false;
    m_radio.stop();
}

void TarnRadioReceiveSource::portFailed()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_opening) {
        QTextStream(stderr) << "tarngnd-cli receive: cannot open " << m_port << '\n';
        emit ended(exitInputUnreadable);
        return;
    }
    QTextStream(stderr) << "tarngnd-cli receive: " << m_port << " has gone away\n";
    emit ended(0);
}

QString tarnRadioSourceFromOption(const QString &port, const QString &baudRate,
                                  ReceiveSourceFactory *factory)
{
    // Without --baud, the radio's own default rate is used.
    int baud = TARNRadio::baudRate;
    if (!baudRate.isEmpty()) {
        bool ok = false;
        baud = baudRate.toInt(&ok);
        // Text such as "9600x" fails toInt, and "0" or "-1" fail the range check.
        if (!ok || baud <= 0)
            return QStringLiteral("--baud takes a baud rate, not \"%1\"").arg(baudRate);
    }
    *factory = [port, baud](CliDecoder &station, ReceiverKind) {
        // The factory captures only the port and the rate. The frequency and the decoder are read
        // from the station each time it is called.
        return std::make_unique<TarnRadioReceiveSource>(
            port, baud, SatelliteInfo::baseFrequencyHz(station.satelliteChanger().satellite()),
            station.decoder());
    };
    return {};
}
