/*
 * Keeps one QByteArray per satellite-table prefix, so queue entries can share that key text, and
 * maps satellites and incoming text to those shared keys.
 */
#include "satellitekeys.h"

#include "satellitetable.h"

#include <array>

namespace {

const std::array<QByteArray, 3> &keys()
{
    // The table is built once, on first use, from the first three rows of satelliteTable; each key
    // sits at the same index as its row.
    static const std::array<QByteArray, 3> table = [] {
        std::array<QByteArray, 3> result;
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = QByteArray(satelliteTable()[i].prefix);
        return result;
    }();
    return table;
}

} // namespace

QByteArray satelliteKey(SatelliteChanger::Satellites satellite)
{
    const SatelliteDescription *description = findSatellite(satellite);
    if (!description)
        return {};
    // The pointer difference gives the row's position in satelliteTable, which is also the index
    // of its key.
    return keys()[static_cast<size_t>(description - satelliteTable().data())];
}

QByteArray knownSatelliteKey(const QByteArray &text)
{
    // The stored key is returned rather than text, so the caller holds the shared copy.
    for (const QByteArray &key : keys()) {
        if (key == text)
            return key;
    }
    return {};
}
