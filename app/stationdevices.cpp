/*
 * Creates the six radio and rotator controllers and maps settings model names to them. Lookup
 * depends on the arrays in radio() and rotator() listing controllers in the same order as
 * radioModels() and rotatorModels(). Reordering one without the other hands out the wrong device.
 */
#include "stationdevices.h"

#include "ft817radio.h"
#include "g5500rotator.h"
#include "hamlibradio.h"
#include "hamlibrotator.h"
#include "satellitechanger.h"
#include "tarnradio.h"
#include "ts2000radio.h"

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

QStringList StationDevices::radioModels()
{
    return {QStringLiteral("FT-817"), QStringLiteral("TS-2000"), QStringLiteral("TARN"),
            QStringLiteral("Hamlib")};
}

QStringList StationDevices::rotatorModels()
{
    return {QStringLiteral("G5500"), QStringLiteral("Hamlib")};
}

Radio *StationDevices::radio(const QString &model) const
{
    Radio *const radios[] = {m_ft817.get(), m_ts2000.get(), m_tarnRadio.get(),
                             m_hamlibRadio.get()};
    // Matching is exact and case-sensitive. "TARN" gives index 2 and so m_tarnRadio; an unknown
    // name gives -1 and so null.
    const int index = radioModels().indexOf(model);
    return index < 0 ? nullptr : radios[index];
}

Rotator *StationDevices::rotator(const QString &model) const
{
    Rotator *const rotators[] = {m_g5500.get(), m_hamlibRotator.get()};
    // "Hamlib" gives index 1 and so m_hamlibRotator.
    const int index = rotatorModels().indexOf(model);
    return index < 0 ? nullptr : rotators[index];
}
