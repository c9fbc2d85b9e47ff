/*
 * Maps each satellite to its base frequency, file prefix and display name. A change of satellite
 * is announced through signals in a fixed order, so listeners receive the frequency, prefix and
 * title before the satellite itself.
 */
#include "satellitechanger.h"

using Satellites = SatelliteChanger::Satellites;

namespace {

struct SatelliteConstants
{
    unsigned long baseFrequencyHz;
    const char *filePrefix;
    const char *displayName;
};

SatelliteConstants constantsOf(Satellites satellite)
{
    switch (satellite) {
    case Satellites::TARNP:
        return {437150000, "tarnp", "TARN-P"};
    case Satellites::HUX1:
        return {437175000, "hux1", "HUX-1"};
    case Satellites::TARN1:
        return {437345000, "tarn1", "TARN-1"};
    case Satellites::UNSET:
        break;
    }
    // UNSET falls out of the switch and gets the TARN-1 frequency and name, but a prefix of its
    // own, "startup".
    return {437345000, "startup", "TARN-1"};
}

} // namespace

unsigned long SatelliteInfo::baseFrequencyHz(Satellites satellite)
{
    return constantsOf(satellite).baseFrequencyHz;
}

QString SatelliteInfo::filePrefix(Satellites satellite)
{
    return QString::fromLatin1(constantsOf(satellite).filePrefix);
}

QString SatelliteInfo::displayName(Satellites satellite)
{
    return QString::fromLatin1(constantsOf(satellite).displayName);
}

SatelliteChanger::SatelliteChanger(QObject *parent) : QObject(parent) {}

QString SatelliteChanger::satelliteName() const
{
    return SatelliteInfo::displayName(m_satellite);
}

void SatelliteChanger::changeToTARN1()
{
    changeTo(Satellites::TARN1);
}

void SatelliteChanger::changeToTARNP()
{
    changeTo(Satellites::TARNP);
}

void SatelliteChanger::changeToHUX1()
{
    changeTo(Satellites::HUX1);
}

void SatelliteChanger::changeTo(Satellites satellite)
{
    // Choosing the current satellite again emits nothing. Since m_satellite starts as UNSET, the
    // first choice of any real satellite emits every signal.
    if (satellite == m_satellite)
        return;
    m_satellite = satellite;
    emit satelliteChanged();
    emit newBaseFrequency(SatelliteInfo::baseFrequencyHz(satellite));
    emit newFilePrefix(SatelliteInfo::filePrefix(satellite));
    emit newSpectrumTitle(SatelliteInfo::displayName(satellite));
    emit newSatellite(satellite);
}
