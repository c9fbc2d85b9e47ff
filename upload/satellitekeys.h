#pragma once

#include "satellitechanger.h"

#include <QByteArray>

// The satellite keys the community server knows ("tarn1", "tarnp", "hux1": the file prefixes).
// Every queue entry shares one of these three texts instead of holding its own copy.

// The key of satellite; empty for UNSET, which has none.
QByteArray satelliteKey(SatelliteChanger::Satellites satellite);

// The shared key equal to text; empty when text is not a satellite's key.
QByteArray knownSatelliteKey(const QByteArray &text);
