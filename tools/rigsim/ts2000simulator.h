#pragma once

#include "devicesimulator.h"

// A Kenwood TS-2000 on its computer port: text commands ending in ';'. Keeps the frequencies of
// VFO A and B, mode, power and auto-information state, answers the queries ("FA;", "IF;", "ID;"
// and the others below) as the radio does and "?;" to what it does not know.
class Ts2000Simulator : public DeviceSimulator
{
    Q_OBJECT
public:
    explicit Ts2000Simulator(const QString &portPath, QObject *parent = nullptr);

    long vfoAHz() const { return m_vfoAHz; }

protected:
    void consume(QByteArray &input) override;

private:
    void handle(const QByteArray &command);
    QByteArray informationAnswer() const;

    long m_vfoAHz = 14074000;
    long m_vfoBHz = 14074000;
    char m_mode = '2'; // USB
    char m_power = '1';
    char m_autoInformation = '0';
};
