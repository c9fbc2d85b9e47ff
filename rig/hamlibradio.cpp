/*
 * Turns the radio controller's steps into the text commands that HamlibRigDevice::execute parses,
 * each ending with a line feed: "F Hz" to tune, "M USB 0" for the mode and "\set_powerstat" for
 * power. The public constructor makes its own HamlibHandler of the radio kind, and every line that
 * handler reads is passed on unchanged as hamlibReply.
 */
#include "hamlibradio.h"

#include "hamlibhandler.h"

HamlibRadio::HamlibRadio(PredicterController *predicterController, QObject *parent)
    : HamlibRadio(predicterController, new HamlibHandler(HamlibKind::Radio), parent)
{
}

HamlibRadio::HamlibRadio(PredicterController *predicterController, HamlibHandler *hamlib,
                         QObject *parent)
    : Radio(predicterController, hamlib, parent), m_hamlib(hamlib)
{
    // Every frequency tuned while following a pass lies 1500 Hz below the downlink, because
    // trackingDataSlot and initialSetup add this offset.
    fixedOffsetHz = -1500;
    connect(hamlib, &DeviceHandler::dataRead, this, &HamlibRadio::hamlibReply);
}

QVariantList HamlibRadio::models() const
{
    return HamlibDevice::models(HamlibKind::Radio);
}

void HamlibRadio::setModel(int model)
{
    m_hamlib->setModel(model);
}

void HamlibRadio::setFrequency(int hz)
{
    emit newCommand("F " + QByteArray::number(hz) + '\n');
}

void HamlibRadio::configurePort(int baudRate)
{
    settings.baudRate = baudRate;
}

void HamlibRadio::initialSetup()
{
    emit newCommand("M USB 0\n");
    setFrequency(static_cast<int>(baseFrequencyHz) + fixedOffsetHz);
}

void HamlibRadio::turnOn()
{
    if (turnOnOff)
        emit newCommand("\\set_powerstat 1\n");
}

void HamlibRadio::turnOff()
{
    if (turnOnOff)
        emit newCommand("\\set_powerstat 0\n");
}
