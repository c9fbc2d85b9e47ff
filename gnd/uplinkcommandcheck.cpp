/*
 * Turns a command from the user interface into a payload and a description, or into a refusal.
 * Text becomes a padded custom payload; any other value is tried against each uplink record type
 * in turn. The payload's length is then checked, and a refused command keeps no payload.
 */
#include "uplinkcommandcheck.h"

#include "uplinkcommandtext.h"
#include "uplinkpackets.h"

using namespace t1obc;

namespace {

template <typename Record> bool takeRecord(const QVariant &command, CheckedUplinkCommand *check)
{
    // canConvert only tells whether a conversion exists; the value call below does the conversion.
    if (!command.canConvert<Record>())
        return false;
    const Record record = command.value<Record>(); // the defaults when the conversion fails
    check->payload = record.toByteArray();
    check->description = describeUplink(record);
    return true;
}

template <typename... Records>
bool takeAnyRecord(const QVariant &command, CheckedUplinkCommand *check)
{
    // The || fold stops at the first record type the variant converts to, so the order of the list
    // decides which type is taken.
    return (takeRecord<Records>(command, check) || ...);
}

} // namespace

CheckedUplinkCommand checkUplinkCommand(const QVariant &command)
{
    CheckedUplinkCommand check;
    if (!command.isValid() || command.isNull()) {
        check.refusal = QStringLiteral("invalid command");
        return check;
    }
    // Only a variant holding a QString itself counts as text.
    if (command.userType() == QMetaType::QString) {
        check.description = QStringLiteral("Custom");
        check.payload = command.toString().toLatin1();
        // Longer text is not cut: 70 characters stay 70 bytes and are refused for their length
        // below.
        if (check.payload.size() < customCommandBytes)
            check.payload.append(customCommandBytes - check.payload.size(), '\0');
    } else {
        takeAnyRecord<UplinkPingPacket, UplinkTogglePacket, UplinkResetPacket,
                      UplinkSetComParametersPacket, UplinkStartSpectrumAnalyzerPacket,
                      UplinkOpenAntennaPacket, UplinkSetBeaconPacket,
                      UplinkFileDownloadRequestPacket, UplinkAntennaOpenSuccessPacket,
                      UplinkMeasurementRequestPacket, UplinkFileDeletePacket>(command, &check);
    }
    // An empty payload means no record type matched, or the text was empty.
    if (check.payload.isEmpty())
        check.refusal = QStringLiteral("unknown command");
    else if (check.payload.size() != UplinkPingPacket::wireSize &&
             check.payload.size() != customCommandBytes)
        check.refusal = QStringLiteral("invalid command length");
    // Keeps the rule that payload is empty whenever refusal is set.
    if (!check.accepted())
        check.payload.clear();
    return check;
}
