/*
 * Base class for simulated serial devices. It opens the ".device" end of the pair built from the
 * given path, gathers incoming bytes and passes them to consume. It also gives subclasses logging,
 * transmitting, random noise and vanishing from the port. create picks the subclass by device
 * name.
 */
#include "devicesimulator.h"

#include "ft817simulator.h"
#include "g5500simulator.h"
#include "tarnradiosimulator.h"
#include "ts2000simulator.h"

#include <QRandomGenerator>

DeviceSimulator::DeviceSimulator(const QString &portPath, int baudRate, QObject *parent)
    : QObject(parent), m_portPath(portPath), m_pair(portPath + QLatin1String(".device"), portPath)
{
    // The clock is started first, so each log entry's time counts nanoseconds from construction.
    m_clock.start();
    // Without a plugged pair the port is never opened, and isReady stays false.
    if (!m_pair.isPlugged())
        return;
    m_port.setPortName(portPath + QLatin1String(".device"));
    m_port.setBaudRate(baudRate);
    connect(&m_port, &QSerialPort::readyRead, this, &DeviceSimulator::readInput);
    if (!m_port.open(QIODevice::ReadWrite))
        qWarning("The simulator could not open %s: %s", qUtf8Printable(m_port.portName()),
                 qUtf8Printable(m_port.errorString()));
}

std::unique_ptr<DeviceSimulator> DeviceSimulator::create(const QString &device,
                                                         const QString &portPath)
{
    // Subclasses are given only the path, not a baud rate; an unknown device name gives nullptr.
    if (device == QLatin1String("ft817"))
        return std::make_unique<Ft817Simulator>(portPath);
    if (device == QLatin1String("ts2000"))
        return std::make_unique<Ts2000Simulator>(portPath);
    if (device == QLatin1String("tarnradio"))
        return std::make_unique<TarnRadioSimulator>(portPath);
    if (device == QLatin1String("g5500"))
        return std::make_unique<G5500Simulator>(portPath);
    return nullptr;
}

bool DeviceSimulator::isReady() const
{
    return m_pair.isPlugged() && m_port.isOpen();
}

QStringList DeviceSimulator::log() const
{
    QStringList texts;
    for (const Entry &entry : m_entries)
        texts << entry.text;
    return texts;
}

void DeviceSimulator::readInput()
{
    // consume is given every byte received so far that is still in m_input.
    m_input += m_port.readAll();
    consume(m_input);
}

void DeviceSimulator::logCommand(const QString &text)
{
    m_entries.append({m_clock.nsecsElapsed(), text});
    emit logged(text);
}

void DeviceSimulator::transmit(const QByteArray &bytes)
{
    // While silent, or while the port is closed, output is dropped.
    if (!m_silent && m_port.isOpen())
        m_port.write(bytes);
}

void DeviceSimulator::sendGarbage(int bytes, bool withLineEnds)
{
    // The seed goes up with each call, so successive calls differ but a run repeats the same
    // bytes; unlike transmit, this ignores m_silent.
    QRandomGenerator random(m_garbageSeed++);
    QByteArray garbage(bytes, '\0');
    for (char &c : garbage) {
        c = static_cast<char>(random.bounded(256));
        // Each '\n' becomes '#', so the noise can never end a line.
        if (!withLineEnds && c == '\n')
            c = '#';
    }
    if (m_port.isOpen())
        m_port.write(garbage);
}

void DeviceSimulator::vanish()
{
    m_port.close();
    m_pair.unplug();
}
