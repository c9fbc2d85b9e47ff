/*
 * Builds empty packet records as QVariants. A downlink record is chosen by packet type and
 * satellite, and is built from a zero-filled image whose first byte is the type. An uplink record
 * is chosen by command type and default-constructed. Any combination that is not handled gives an
 * invalid QVariant.
 */
#include "packethelper.h"

#include "downlinkpackets.h"
#include "uplinkpackets.h"

namespace t1obc {

namespace {

// The values of SatelliteChanger::Satellites; the application frame owns that enumeration, and
// this library does not depend on it.
enum Satellite { Tarn1 = 0, TarnP = 1, Hux1 = 2 };

template <typename Record> QVariant emptyDownlink(quint8 packetTypeByte)
{
    // Zero-filled at the record's wire size, so the record needs a wireSize of at least 1 to hold
    // the type byte.
    QByteArray image(Record::wireSize, '\0');
    image[0] = char(packetTypeByte);
    return QVariant::fromValue(Record::fromBytes(image));
}

template <typename Record> QVariant defaultUplink()
{
    return QVariant::fromValue(Record());
}

} // namespace

PacketHelper::PacketHelper(QObject *parent) : QObject(parent) {}

QVariant PacketHelper::createDownlink(DownlinkPacketType packetType, int satellite) const
{
    if (satellite != Tarn1 && satellite != TarnP && satellite != Hux1)
        return {};
    // False for both TARN-P and HUX-1, so both of them get the PA records.
    const bool tarn1 = satellite == Tarn1;
    switch (packetType) {
    case DownlinkPacketType_Telemetry1:
        // Telemetry1 and Telemetry2 use the same record for every satellite.
        return emptyDownlink<SolarPanelTelemetryPacket>(packetType);
    case DownlinkPacketType_Telemetry2:
        return emptyDownlink<PcuTelemetryPacket>(packetType);
    case DownlinkPacketType_Telemetry3:
        return tarn1 ? emptyDownlink<OnboardTelemetryPacket>(packetType)
                     : emptyDownlink<OnboardTelemetryPacketPA>(packetType);
    case DownlinkPacketType_Beacon:
        return tarn1 ? emptyDownlink<BeaconPacket>(packetType)
                     : emptyDownlink<BeaconPacketPA>(packetType);
    case DownlinkPacketType_Telemetry3_A:
        // The battery placeholder has always carried type byte 5; the views key on the slot, not
        // on this byte.
        if (satellite == Hux1)
            return emptyDownlink<BatteryPacketA>(DownlinkPacketType_SpectrumResult);
        return {};
    // Includes SpectrumResult, the file types, Sync, and the _A and _B telemetry types other than
    // Telemetry3_A.
    default:
        return {};
    }
}

QVariant PacketHelper::createUplink(UplinkPacketType packetType) const
{
    // Every case default-constructs the record of its command.
    switch (packetType) {
    case UplinkPacketType_Ping:
        return defaultUplink<UplinkPingPacket>();
    case UplinkPacketType_Toggle:
        return defaultUplink<UplinkTogglePacket>();
    case UplinkPacketType_Reset:
        return defaultUplink<UplinkResetPacket>();
    case UplinkPacketType_SetComParameters:
        return defaultUplink<UplinkSetComParametersPacket>();
    case UplinkPacketType_StartSpectrumAnalyzer:
        return defaultUplink<UplinkStartSpectrumAnalyzerPacket>();
    case UplinkPacketType_OpenAntenna:
        return defaultUplink<UplinkOpenAntennaPacket>();
    case UplinkPacketType_AntennaOpenSuccess:
        return defaultUplink<UplinkAntennaOpenSuccessPacket>();
    case UplinkPacketType_SetBeacon:
        return defaultUplink<UplinkSetBeaconPacket>();
    case UplinkPacketType_FileDelete:
        return defaultUplink<UplinkFileDeletePacket>();
    case UplinkPacketType_FileDownloadRequest:
        return defaultUplink<UplinkFileDownloadRequestPacket>();
    case UplinkPacketType_MeasurementRequest:
        return defaultUplink<UplinkMeasurementRequestPacket>();
    // UplinkPacketType_None lands here.
    default:
        return {};
    }
}

} // namespace t1obc
