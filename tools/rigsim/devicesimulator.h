#pragma once

#include "ptypair.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>

// A device at the far end of a serial cable, for tests and for trying the program without the
// hardware: it owns a pty pair, listens on the device's end and leaves the other end (portPath)
// to the program. Every command it receives is decoded and logged with the time it arrived; it
// answers as the device does. It can be told to go silent (no answers, no data of its own), to
// send garbage, or to vanish (the pair is unplugged mid-use).
class DeviceSimulator : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        qint64 elapsedNs; // since the simulator was made
        QString text;
    };

    // portPath: where the program's end appears (a path in a scratch folder).
    DeviceSimulator(const QString &portPath, int baudRate, QObject *parent = nullptr);

    // The simulator of a device by its name: "ft817", "ts2000", "tarnradio" or "g5500"; null
    // for another name.
    static std::unique_ptr<DeviceSimulator> create(const QString &device, const QString &portPath);

    bool isReady() const;
    QString portPath() const { return m_portPath; }
    const QList<Entry> &entries() const { return m_entries; }
    // The logged texts in order.
    QStringList log() const;

    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }
    // Random bytes (seeded), with or without line ends among them, even when silent.
    void sendGarbage(int bytes, bool withLineEnds);
    void vanish();

signals:
    void logged(QString text);

protected:
    // A longer run of input without a line end is noise and is dropped.
    static constexpr int maxLineBytes = 4096;

    // Takes the complete commands at the start of input away and handles each.
    virtual void consume(QByteArray &input) = 0;
    void logCommand(const QString &text);
    // Written to the program unless silent.
    void transmit(const QByteArray &bytes);

private:
    void readInput();

    QString m_portPath;
    PtyPair m_pair;
    QSerialPort m_port;
    QByteArray m_input;
    QList<Entry> m_entries;
    QElapsedTimer m_clock;
    bool m_silent = false;
    quint32 m_garbageSeed = 1;
};
