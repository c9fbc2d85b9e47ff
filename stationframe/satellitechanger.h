#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// TARN-1's downlink: the receivers are tuned to it until a satellite is chosen.
constexpr unsigned long tarn1BaseFrequencyHz = 437345000;

// Which satellite the station works. A change announces, in a fixed order, everything that
// depends on it: base frequency, file prefix, display name and the satellite itself.
class SatelliteChanger : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString satelliteName READ satelliteName NOTIFY satelliteChanged)
    // Every satellite's description (satellitetable.h), for the user interface.
    Q_PROPERTY(QVariantList satellites READ satellites CONSTANT)
public:
    enum class Satellites { TARN1 = 0, TARNP = 1, HUX1 = 2, UNSET = 322 };
    Q_ENUM(Satellites)

    explicit SatelliteChanger(QObject *parent = nullptr);

    QString satelliteName() const;
    Satellites satellite() const { return m_satellite; }
    QVariantList satellites() const;

    Q_INVOKABLE void changeToTARN1();
    Q_INVOKABLE void changeToTARNP();
    Q_INVOKABLE void changeToHUX1();
    // The change operation of satellite; UNSET is refused with a warning, as there is no way back.
    Q_INVOKABLE void changeTo(SatelliteChanger::Satellites satellite);

signals:
    void satelliteChanged();
    void newBaseFrequency(unsigned long newFrequencyHz);
    void newFilePrefix(QString newPrefix);
    void newSatellite(Satellites satellite);
    void newSpectrumTitle(QString satelliteName);

private:
    Satellites m_satellite = Satellites::UNSET;
};

// Registers Satellites for queued connections (under its short and its full name) and SatelliteChanger with its enumeration as the
// uncreatable QML type "SatelliteChanger" of gs.station 1.0 (SatelliteChanger.HUX1 in QML).
void registerSatelliteTypes();

// Per-satellite constants. UNSET has none: its name and frequency are TARN-1's, its prefix
// "startup".
namespace SatelliteInfo {
unsigned long baseFrequencyHz(SatelliteChanger::Satellites satellite);
QString filePrefix(SatelliteChanger::Satellites satellite);
QString displayName(SatelliteChanger::Satellites satellite);
} // namespace SatelliteInfo
