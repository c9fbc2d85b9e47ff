/*
 * Maps each satellite to its constants through the satellite table and holds the station's current
 * choice, which starts as UNSET. For a value the table lacks, such as UNSET, the name and
 * frequency lookups fall back to TARN-1's description and the prefix lookup falls back to
 * "startup". changeTo checks the value against the table, ignores a repeat of the current choice,
 * stores it, then emits five signals in a fixed order. registerSatelliteTypes has to run before a
 * queued connection carries Satellites and before QML loads the gs.station type.
 */
#include "satellitechanger.h"

#include "satellitetable.h"

#include <QQmlEngine>

using Satellites = SatelliteChanger::Satellites;

namespace {

// Used wherever a name or frequency is needed even before a choice is made: UNSET is not in the
// table, so it reads as TARN-1.
const SatelliteDescription &describedOrTarn1(Satellites satellite)
{
    const SatelliteDescription *description = findSatellite(satellite);
    return description ? *description : *findSatellite(Satellites::TARN1);
}

} // namespace

void registerSatelliteTypes()
{
    // Queued signals name the type both ways.
    qRegisterMetaType<Satellites>("Satellites");
    qRegisterMetaType<Satellites>("SatelliteChanger::Satellites");
    qmlRegisterUncreatableType<SatelliteChanger>(
        "gs.station", 1, 0, "SatelliteChanger",
        QStringLiteral("the satellite is chosen through the context property satelliteChanger"));
}

unsigned long SatelliteInfo::baseFrequencyHz(Satellites satellite)
{
    return describedOrTarn1(satellite).baseFrequencyHz;
}

QString SatelliteInfo::filePrefix(Satellites satellite)
{
    const SatelliteDescription *description = findSatellite(satellite);
    // Unlike the name and frequency, UNSET's prefix is not TARN-1's but "startup".
    return description ? QString::fromLatin1(description->prefix) : QStringLiteral("startup");
}

QString SatelliteInfo::displayName(Satellites satellite)
{
    return QString::fromLatin1(describedOrTarn1(satellite).name);
}

SatelliteChanger::SatelliteChanger(QObject *parent) : QObject(parent) {}

QString SatelliteChanger::satelliteName() const
{
    return SatelliteInfo::displayName(m_satellite);
}

QVariantList SatelliteChanger::satellites() const
{
    return satelliteTableForQml();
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
    // UNSET, or any value missing from the table, leaves m_satellite as it was and emits nothing.
    if (!findSatellite(satellite)) {
        qWarning("There is no satellite %d to change to", static_cast<int>(satellite));
        return;
    }
    // Choosing the current satellite again emits nothing, so listeners are not retuned for no
    // change.
    if (satellite == m_satellite)
        return;
    m_satellite = satellite;
    // Listeners receive satelliteChanged first, then frequency, prefix, title and finally the
    // satellite itself; m_satellite already holds the new value when each of them runs.
    emit satelliteChanged();
    emit newBaseFrequency(SatelliteInfo::baseFrequencyHz(satellite));
    emit newFilePrefix(SatelliteInfo::filePrefix(satellite));
    emit newSpectrumTitle(SatelliteInfo::displayName(satellite));
    emit newSatellite(satellite);
}
