#pragma once

#include <QString>
#include <QVariantList>

class PacketTextEffects;

namespace readable {

// "ACK: " and each acknowledged command of a telemetry packet with its signal level; every entry,
// empty ones included, is handed to effects in byte order.
QString renderAckList(PacketTextEffects &effects, const QVariantList &acknowledgedCommands);

} // namespace readable
