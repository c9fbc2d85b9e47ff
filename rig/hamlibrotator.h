#pragma once

#include "rotator.h"

#include <QVariantList>

class HamlibHandler;

// Any rotator Hamlib knows, chosen by its Hamlib model number (setModel before start): on a
// serial port, or a rotctld on another machine through Hamlib's network model (port
// "host:port"). It follows passes, flips them and parks like the G-5500; positions the model
// cannot reach are refused by Hamlib and logged. Answers of "p" sent as a custom command come
// back as hamlibReply.
class HamlibRotator : public Rotator
{
    Q_OBJECT
    // Every rotator model Hamlib knows: {model, name} maps sorted by name.
    Q_PROPERTY(QVariantList models READ models CONSTANT)
public:
    explicit HamlibRotator(PredicterController *predicterController, QObject *parent = nullptr);

    QVariantList models() const;
    Q_INVOKABLE void setModel(int model);

public slots:
    void setPosition(int az, int el) override;
    void configurePort(int baudRate) override;
    void initialSetup() override;
    void park() override;

signals:
    // A query's answer, its line end included.
    void hamlibReply(QString reply);

private:
    HamlibRotator(PredicterController *predicterController, HamlibHandler *hamlib,
                  QObject *parent);

    HamlibHandler *m_hamlib;
};
