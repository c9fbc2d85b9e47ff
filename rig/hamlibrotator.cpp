/*
 * Turns the rotator controller's steps into "P AZ EL" lines in whole degrees, for both pointing
 * and parking, which is the form HamlibRotatorDevice::execute parses. The public constructor makes
 * a HamlibHandler of the rotator kind, and every line that handler reads comes out unchanged as
 * hamlibReply.
 */
#include "hamlibrotator.h"

#include "hamlibhandler.h"

HamlibRotator::HamlibRotator(PredicterController *predicterController, QObject *parent)
    : HamlibRotator(predicterController, new HamlibHandler(HamlibKind::Rotator), parent)
{
}

HamlibRotator::HamlibRotator(PredicterController *predicterController, HamlibHandler *hamlib,
                             QObject *parent)
    : Rotator(predicterController, hamlib, parent), m_hamlib(hamlib)
{
    connect(hamlib, &DeviceHandler::dataRead, this, &HamlibRotator::hamlibReply);
}

QVariantList HamlibRotator::models() const
{
    return HamlibDevice::models(HamlibKind::Rotator);
}

void HamlibRotator::setModel(int model)
{
    m_hamlib->setModel(model);
}

void HamlibRotator::setPosition(int az, int el)
{
    emit newCommand("P " + QByteArray::number(az) + ' ' + QByteArray::number(el) + '\n');
}

void HamlibRotator::configurePort(int baudRate)
{
    settings.baudRate = baudRate;
}

// Nothing is sent before the first position command.
void HamlibRotator::initialSetup() {}

void HamlibRotator::park()
{
    // Rotator::setParking has already capped these unsigned values at 360 and 180, so the casts to
    // int keep them unchanged.
    setPosition(static_cast<int>(parkingAz), static_cast<int>(parkingEl));
}
