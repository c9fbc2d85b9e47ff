#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class FT817Radio;
class G5500Rotator;
class HamlibRadio;
class HamlibRotator;
class PacketDecoder;
class PredicterController;
class Radio;
class Rotator;
class SatelliteChanger;
class TARNRadio;
class TS2000Radio;

// The radios and rotators a station can hand tracking to, made as start-up makes them: each
// follows the tracking controller's data (the rotators also ask it for the next pass), the
// TARNRADIO receiver delivers its packets to the decoder and takes the decoder's data rates and
// packet lengths, and the FT-817, the TARNRADIO receiver and the Hamlib radio tune to the base
// frequency of the satellite chosen. Only one radio and one rotator are started at a time, by the
// user interface or the unattended station.
class StationDevices
{
public:
    // predicterController and decoder may be null (no tracking, no decoder).
    StationDevices(PredicterController *predicterController, PacketDecoder *decoder,
                   SatelliteChanger &satelliteChanger);
    ~StationDevices();

    StationDevices(const StationDevices &) = delete;
    StationDevices &operator=(const StationDevices &) = delete;

    TS2000Radio *ts2000() const { return m_ts2000.get(); }
    FT817Radio *ft817() const { return m_ft817.get(); }
    TARNRadio *tarnRadio() const { return m_tarnRadio.get(); }
    G5500Rotator *g5500() const { return m_g5500.get(); }
    HamlibRadio *hamlibRadio() const { return m_hamlibRadio.get(); }
    HamlibRotator *hamlibRotator() const { return m_hamlibRotator.get(); }

    // The models as the settings name them ("Radio/model", "Rotator/model"): "FT-817",
    // "TS-2000", "TARN", "Hamlib"; "G5500", "Hamlib".
    static QStringList radioModels();
    static QStringList rotatorModels();
    // The controller of a model named so; null for another name.
    Radio *radio(const QString &model) const;
    Rotator *rotator(const QString &model) const;

private:
    std::unique_ptr<TS2000Radio> m_ts2000;
    std::unique_ptr<FT817Radio> m_ft817;
    std::unique_ptr<TARNRadio> m_tarnRadio;
    std::unique_ptr<G5500Rotator> m_g5500;
    std::unique_ptr<HamlibRadio> m_hamlibRadio;
    std::unique_ptr<HamlibRotator> m_hamlibRotator;
};
