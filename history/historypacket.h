#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// A packet row of the decoder (PacketDecoder::newPacket) as the telemetry history keeps it.
struct HistoryPacket
{
    QString timestamp; // reception time, ISO 8601 UTC as the row carries it
    QString source;
    QString type;
    QString satellite; // display name, "UNSET" while none is selected
    QString decodedHex;
    QVariant record;
    int rssi = 0;

    // Sync frames carry no telemetry and are not kept.
    bool isKept() const { return !type.contains(QLatin1String("Sync")); }
    // Typed in or loaded by the user, not received by the station.
    bool isManual() const { return source == QLatin1String("MANUAL"); }
};

using HistoryBatch = QVector<HistoryPacket>;
