/*
 * Turns a telemetry packet's acknowledged-command list into text, and reports each command ID to
 * effects as it goes.
 */
#include "acklist.h"

#include "readabletext.h"
#include "subrecords.h"

namespace readable {

QString renderAckList(PacketTextEffects &effects, const QVariantList &acknowledgedCommands)
{
    QString text = QStringLiteral("ACK: ");
    for (const QVariant &entry : acknowledgedCommands) {
        const auto command = entry.value<t1obc::AcknowledgedCommand>();
        effects.commandAcknowledged(command.commandId());
        // Each entry ends with a space, so command 12 at -90 dBm gives "ACK: 12(-90 dBm) ".
        text += QStringLiteral("%1(%2 dBm) ").arg(command.commandId()).arg(command.receivedRssi());
    }
    return text;
}

} // namespace readable
