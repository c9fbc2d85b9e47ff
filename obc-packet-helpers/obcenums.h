/*
 * Declares the enumerations in a namespace with a meta-object, so their names can be looked up at
 * run time, travel in QVariants and reach QML. registerTypes() registers them. Several
 * enumerations hold aliases, names that share a value with another.
 */
#pragma once

#include <QObject>

// The enumerations of the on-board computer's packet library. They live in one namespace
// meta-object, which QML sees as "OBC". Every enumeration has int as its underlying type, so any
// byte read from a packet is a valid value of it, listed or not.
namespace t1obc {
// Gives t1obc the staticMetaObject that each Q_ENUM_NS adds its enumeration to, and that
// registerTypes() hands to QML.
Q_NAMESPACE

enum DownlinkPacketType : int {
    // The numbering has gaps: 1 to 7, then 33 and 34, 129 to 131, and 151.
    DownlinkPacketType_Telemetry1 = 1,
    DownlinkPacketType_Telemetry2 = 2,
    DownlinkPacketType_Telemetry3 = 3,
    DownlinkPacketType_Beacon = 4,
    DownlinkPacketType_SpectrumResult = 5,
    DownlinkPacketType_FileInfo = 6,
    DownlinkPacketType_FileDownload = 7,
    DownlinkPacketType_Telemetry1_B = 33,
    DownlinkPacketType_Telemetry2_B = 34,
    // PacketHelper creates a placeholder for Telemetry3_A only, and only for HUX-1.
    DownlinkPacketType_Telemetry1_A = 129,
    DownlinkPacketType_Telemetry2_A = 130,
    DownlinkPacketType_Telemetry3_A = 131,
    DownlinkPacketType_Sync = 151,
};
Q_ENUM_NS(DownlinkPacketType)

enum DownlinkEncoding : int {
    // Numbered from 1; the value 0 has no name.
    DownlinkEncoding_AO40Short_128_to_333 = 1,
    DownlinkEncoding_AO40_256_to_650 = 2,
    DownlinkEncoding_racoder_128_to_256 = 3,
    DownlinkEncoding_racoder_256_to_512 = 4,
    DownlinkEncoding_racoder_512_to_1024 = 5,
    DownlinkEncoding_racoder_1024_to_2048 = 6,
    DownlinkEncoding_racoder_2048_to_4096 = 7,
    DownlinkEncoding_sync_70 = 8,
};
Q_ENUM_NS(DownlinkEncoding)

enum FileType : int {
    // Two values stand apart from the rest: Deleted is 0 and InfoTable is 255.
    FileType_Deleted = 0,
    FileType_Text = 1,
    FileType_Custom = 20,
    FileType_Spectrum = 21,
    FileType_UniversalMeasurement = 22,
    FileType_InfoTable = 255,
};
Q_ENUM_NS(FileType)

enum EnergyMode : int {
    EnergyMode_Normal = 0,
    EnergyMode_Saving = 1,
    EnergyMode_Emergency = 2,
};
Q_ENUM_NS(EnergyMode)

enum ComTxDatarate : int {
    ComTxDatarate_500bps = 0,
    ComTxDatarate_1250bps = 1,
    ComTxDatarate_2500bps = 2,
    ComTxDatarate_5000bps = 3,
    ComTxDatarate_12500bps = 4,
    ComTxDatarate_25000bps = 5,
    ComTxDatarate_50000bps = 6,
    ComTxDatarate_125000bps = 7,
    // An alias of 1250bps, so both names hold the value 1.
    ComTxDatarate_SyncPacket = ComTxDatarate_1250bps,
};
Q_ENUM_NS(ComTxDatarate)

enum ComTxPowerLevel : int {
    ComTxPowerLevel_10mW = 0,
    // min and max alias the ends of the range 0 to 15. Only 0, 7, 13 and 15 carry a power in their
    // name; the other levels are named by their number.
    ComTxPowerLevel_min = ComTxPowerLevel_10mW,
    ComTxPowerLevel_1 = 1,
    ComTxPowerLevel_2 = 2,
    ComTxPowerLevel_3 = 3,
    ComTxPowerLevel_4 = 4,
    ComTxPowerLevel_5 = 5,
    ComTxPowerLevel_6 = 6,
    ComTxPowerLevel_25mW = 7,
    ComTxPowerLevel_8 = 8,
    ComTxPowerLevel_9 = 9,
    ComTxPowerLevel_A = 10,
    ComTxPowerLevel_B = 11,
    ComTxPowerLevel_C = 12,
    ComTxPowerLevel_50mW = 13,
    ComTxPowerLevel_E = 14,
    ComTxPowerLevel_100mW = 15,
    ComTxPowerLevel_max = ComTxPowerLevel_100mW,
};
Q_ENUM_NS(ComTxPowerLevel)

// The characters the satellite uses for the antenna state of a solar panel.
enum SolarPanelAntennaStatus : int {
    // The values are character codes, so SolarPanelStatus::antennaStatus() builds its
    // one-character string straight from them.
    SolarPanelAntennaStatus_NotDeployed = '0',
    SolarPanelAntennaStatus_Deployed = '1',
    SolarPanelAntennaStatus_NotMonitored = 'X',
};
Q_ENUM_NS(SolarPanelAntennaStatus)

enum UplinkPacketType : int {
    // createUplink() gives an invalid QVariant for None.
    UplinkPacketType_None = 0,
    UplinkPacketType_Ping = 1,
    UplinkPacketType_Toggle = 2,
    UplinkPacketType_Reset = 3,
    UplinkPacketType_SetComParameters = 4,
    UplinkPacketType_StartSpectrumAnalyzer = 5,
    UplinkPacketType_OpenAntenna = 6,
    UplinkPacketType_AntennaOpenSuccess = 7,
    UplinkPacketType_SetBeacon = 8,
    UplinkPacketType_FileDelete = 9,
    UplinkPacketType_FileDownloadRequest = 10,
    UplinkPacketType_MeasurementRequest = 11,
};
Q_ENUM_NS(UplinkPacketType)

enum UplinkToggleType : int {
    // Both this enumeration and UplinkResetType keep None as 0.
    UplinkToggleType_None = 0,
    UplinkToggleType_SDC = 1,
    UplinkToggleType_OBC = 2,
    UplinkToggleType_COM = 3,
    UplinkToggleType_Battery = 4,
};
Q_ENUM_NS(UplinkToggleType)

enum UplinkResetType : int {
    UplinkResetType_None = 0,
    UplinkResetType_PCU = 1,
    UplinkResetType_OBC = 2,
    UplinkResetType_COM = 3,
    UplinkResetType_TID = 4,
};
Q_ENUM_NS(UplinkResetType)

} // namespace t1obc
