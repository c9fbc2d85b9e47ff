#pragma once

#include <memory>

class FT817Radio;
class G5500Rotator;
class HamlibRadio;
class HamlibRotator;
class PacketDecoder;
class PredicterController;
class QQmlContext;
class SatelliteChanger;
class TARNRadio;
class TS2000Radio;

// The radios and rotators a station can hand tracking to, made as start-up makes them: each
// follows the tracking controller's data (the rotators also ask it for the next pass), the
// TARNRADIO receiver delivers its packets to the decoder and takes the decoder's data rates and
// packet lengths, and the FT-817, the TARNRADIO receiver and the Hamlib radio tune to the base
// frequency of the satellite chosen. Only one radio and one rotator are started at a time, by the
// user interface.
class StationDevices
{
public:
    // predicterController and decoder may be null (no tracking, no decoder).
    StationDevices(PredicterController *predicterController, PacketDecoder *decoder,
                   SatelliteChanger &satelliteChanger);
    ~StationDevices();

    StationDevices(const StationDevices &) = delete;
    StationDevices &operator=(const StationDevices &) = delete;

    // As "ts2000", "ft817", "tarnradio", "g5500", "hamlibRadio" and "hamlibRotator".
    void publish(QQmlContext *context) const;

    TARNRadio *tarnRadio() const { return m_tarnRadio.get(); }

private:
    std::unique_ptr<TS2000Radio> m_ts2000;
    std::unique_ptr<FT817Radio> m_ft817;
    std::unique_ptr<TARNRadio> m_tarnRadio;
    std::unique_ptr<G5500Rotator> m_g5500;
    std::unique_ptr<HamlibRadio> m_hamlibRadio;
    std::unique_ptr<HamlibRotator> m_hamlibRotator;
};
