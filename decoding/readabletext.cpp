/*
 * Turns a decoded packet record held in a QVariant into readable text. It tests the record's
 * stored type against each packet type in turn and hands the record, together with the effects
 * sink, to the first matching renderer. A type with no match gives an empty QString.
 */
#include "readabletext.h"

#include "packetrenderers.h"

using namespace readable;

namespace {

template <typename Record> bool holds(const QVariant &record)
{
    // This is an exact match on the stored type id, so a record held as any other type is not
    // taken, even one convertible to Record.
    return record.userType() == qMetaTypeId<Record>();
}

} // namespace

// The record type decides the rendering; the satellite only picks HUX-1's shorter variants of
// Telemetry2 and Telemetry3.
QString readableText(const QVariant &record, SatelliteChanger::Satellites satellite,
                     PacketTextEffects &effects)
{
    using namespace t1obc;
    const bool hux = satellite == SatelliteChanger::Satellites::HUX1;
    if (holds<SolarPanelTelemetryPacket>(record))
        return renderTelemetry1(effects, record.value<SolarPanelTelemetryPacket>());
    if (holds<PcuTelemetryPacket>(record)) {
        const auto packet = record.value<PcuTelemetryPacket>();
        return hux ? renderTelemetry2Hux(effects, packet) : renderTelemetry2(effects, packet);
    }
    // Non-PA onboard telemetry has one rendering for every satellite.
    if (holds<OnboardTelemetryPacket>(record))
        return renderTelemetry3(effects, record.value<OnboardTelemetryPacket>());
    if (holds<OnboardTelemetryPacketPA>(record)) {
        const auto packet = record.value<OnboardTelemetryPacketPA>();
        return hux ? renderTelemetry3Hux(effects, packet) : renderTelemetry3PA(effects, packet);
    }
    if (holds<BeaconPacket>(record))
        return renderBeacon(effects, record.value<BeaconPacket>());
    if (holds<BeaconPacketPA>(record))
        return renderBeaconPA(effects, record.value<BeaconPacketPA>());
    if (holds<SpectrumPacket>(record))
        return renderSpectrum(effects, record.value<SpectrumPacket>());
    if (holds<FileDownloadPacket>(record))
        return renderFileDownload(effects, record.value<FileDownloadPacket>());
    // The battery renderer is given no effects, so rendering this record reports nothing through
    // them.
    if (holds<BatteryPacketA>(record))
        return renderBatteryTelemetry(record.value<BatteryPacketA>());
    // A default-constructed, empty QString for any record type not listed above.
    return {};
}
