#include "stationdevices.h"

#include "ft817radio.h"
#include "g5500rotator.h"
#include "hamlibradio.h"
#include "hamlibrotator.h"
#include "satellitechanger.h"
#include "tarnradio.h"
#include "ts2000radio.h"

#include <QQmlContext>

StationDevices::StationDevices(PredicterController *predicterController, PacketDecoder *decoder,
                               SatelliteChanger &satelliteChanger)
    : m_ts2000(std::make_unique<TS2000Radio>(predicterController)),
      m_ft817(std::make_unique<FT817Radio>(predicterController)),
      m_tarnRadio(std::make_unique<TARNRadio>(predicterController, decoder)),
      m_g5500(std::make_unique<G5500Rotator>(predicterController)),
      m_hamlibRadio(std::make_unique<HamlibRadio>(predicterController)),
      m_hamlibRotator(std::make_unique<HamlibRotator>(predicterController))
{
    // The TS-2000 keeps the first satellite's frequency.
    for (Radio *radio :
         {static_cast<Radio *>(m_ft817.get()), static_cast<Radio *>(m_tarnRadio.get()),
          static_cast<Radio *>(m_hamlibRadio.get())})
        QObject::connect(&satelliteChanger, &SatelliteChanger::newBaseFrequency, radio,
                         &Radio::newBaseFrequency);
}

StationDevices::~StationDevices() = default;

void StationDevices::publish(QQmlContext *context) const
{
    context->setContextProperty(QStringLiteral("ts2000"), m_ts2000.get());
    context->setContextProperty(QStringLiteral("ft817"), m_ft817.get());
    context->setContextProperty(QStringLiteral("tarnradio"), m_tarnRadio.get());
    context->setContextProperty(QStringLiteral("g5500"), m_g5500.get());
    context->setContextProperty(QStringLiteral("hamlibRadio"), m_hamlibRadio.get());
    context->setContextProperty(QStringLiteral("hamlibRotator"), m_hamlibRotator.get());
}
