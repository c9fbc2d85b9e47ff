#pragma once

#include "radio.h"

#include <QVariantList>

class HamlibHandler;

// Any radio Hamlib knows, chosen by its Hamlib model number (setModel before start): on a serial
// port, or a rigctld on another machine through Hamlib's network model (port "host:port"). It
// follows tracking like the other radios: USB, 1500 Hz below the downlink, switched on and off
// around passes with turnOnOff where the model can. Answers of queries sent as custom commands
// ("f", "m") come back as hamlibReply.
class HamlibRadio : public Radio
{
    Q_OBJECT
    // Every radio model Hamlib knows: {model, name} maps sorted by name.
    Q_PROPERTY(QVariantList models READ models CONSTANT)
public:
    explicit HamlibRadio(PredicterController *predicterController, QObject *parent = nullptr);

    QVariantList models() const;
    Q_INVOKABLE void setModel(int model);

public slots:
    void setFrequency(int hz) override;
    void configurePort(int baudRate) override;
    void initialSetup() override;
    void turnOff() override;
    void turnOn() override;

signals:
    // A query's answer, its line end included.
    void hamlibReply(QString reply);

private:
    HamlibRadio(PredicterController *predicterController, HamlibHandler *hamlib, QObject *parent);

    HamlibHandler *m_hamlib;
};
