#pragma once

#include <QObject>
#include <QString>

// Which satellite the station works. A change announces, in a fixed order, everything that
// depends on it: base frequency, file prefix, display name and the satellite itself.
class SatelliteChanger : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString satelliteName READ satelliteName NOTIFY satelliteChanged)
public:
    enum class Satellites { TARN1 = 0, TARNP = 1, HUX1 = 2, UNSET = 322 };
    Q_ENUM(Satellites)

    explicit SatelliteChanger(QObject *parent = nullptr);

    QString satelliteName() const;
    Satellites satellite() const { return m_satellite; }

    Q_INVOKABLE void changeToTARN1();
    Q_INVOKABLE void changeToTARNP();
    Q_INVOKABLE void changeToHUX1();

signals:
    void satelliteChanged();
    void newBaseFrequency(unsigned long newFrequencyHz);
    void newFilePrefix(QString newPrefix);
    void newSatellite(Satellites satellite);
    void newSpectrumTitle(QString satelliteName);

private:
    void changeTo(Satellites satellite);

    Satellites m_satellite = Satellites::UNSET;
};

// Per-satellite constants. UNSET has none: its name reads "TARN-1", its prefix "startup".
namespace SatelliteInfo {
unsigned long baseFrequencyHz(SatelliteChanger::Satellites satellite);
QString filePrefix(SatelliteChanger::Satellites satellite);
QString displayName(SatelliteChanger::Satellites satellite);
} // namespace SatelliteInfo
