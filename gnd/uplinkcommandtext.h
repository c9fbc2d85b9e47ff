#pragma once
// The one-line descriptions of uplink commands, as the command queue lists them and the command
// tracker shows them: the command's kind with its parameters in words.

#include "uplinkpackets.h"

#include <QString>

QString describeUplink(const t1obc::UplinkPingPacket &command);
QString describeUplink(const t1obc::UplinkTogglePacket &command);
QString describeUplink(const t1obc::UplinkResetPacket &command);
QString describeUplink(const t1obc::UplinkSetComParametersPacket &command);
QString describeUplink(const t1obc::UplinkStartSpectrumAnalyzerPacket &command);
QString describeUplink(const t1obc::UplinkOpenAntennaPacket &command);
QString describeUplink(const t1obc::UplinkAntennaOpenSuccessPacket &command);
QString describeUplink(const t1obc::UplinkSetBeaconPacket &command);
QString describeUplink(const t1obc::UplinkFileDownloadRequestPacket &command);
QString describeUplink(const t1obc::UplinkMeasurementRequestPacket &command);
QString describeUplink(const t1obc::UplinkFileDeletePacket &command);

// "500 bps" .. "125000 bps" for a ComTxDatarate code; codes outside 0..7 read "50000 bps".
QString txDataRateText(int code);

// "10 mW (0x00)", "25 mW (0x07)", "50 mW (0x0D)", "100 mW (0x0F)", "?? mW (0x0A)" for the other
// steps; empty above 15.
QString txPowerLevelText(int level);
