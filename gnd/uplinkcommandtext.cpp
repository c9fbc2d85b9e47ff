/*
 * Turns decoded uplink command packets into the one-line texts declared in the header, with one
 * describeUplink overload per packet type. Each overload reads the packet's getters and formats
 * them with QString::arg, and the helpers in the anonymous namespace turn numeric codes into
 * words. The data rate and power level texts are exported as well, and the file download text
 * reuses the data rate one. No state is kept between calls, so the same packet always gives the
 * same text.
 */
#include "uplinkcommandtext.h"

#include <array>

using namespace t1obc;

namespace {

// The units a toggle or reset command names, by its type value; other values name nothing.
QString unitName(int type, const std::array<const char *, 5> &names)
{
    // Lookup with a range check. A type of 2 with the toggle names gives "OBC", while -1 or 5
    // gives an empty string, so the caller's text then ends in "Toggle " with nothing after it.
    return type >= 0 && type < static_cast<int>(names.size()) ? QString::fromLatin1(names[type])
                                                              : QString();
}

// Wraps the text in double quotes and does not escape any quotes inside it.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A named spectrum analyzer setting; a command matches it only when all three values are equal.
struct SpectrumPreset
{
    const char *name;
    uint startFrequencyHz;
    uint stopFrequencyHz;
    int rbw;
};

constexpr SpectrumPreset spectrumPresets[] = {
    {"DVB-T", 460000000, 860000000, 8},   {"GSM-900", 824000000, 960000000, 6},
    {"ISM-100", 144000000, 146000000, 2}, {"ISM-400", 432000000, 438000000, 2},
    {"Air", 119000000, 137000000, 5},
};

// Gives the preset's name when start, stop and RBW all match one entry, and the raw numbers
// otherwise: 460000000, 860000000 and 8 read "DVB-T", while the same range with RBW 6 reads
// "460000000 - 860000000, RBW: 6".
QString spectrumRange(const UplinkStartSpectrumAnalyzerPacket &command)
{
    for (const SpectrumPreset &preset : spectrumPresets) {
        if (preset.startFrequencyHz == command.startFrequency() &&
            preset.stopFrequencyHz == command.stopFrequency() && preset.rbw == command.rbw())
            return QString::fromLatin1(preset.name);
    }
    return QStringLiteral("%1 - %2, RBW: %3")
        .arg(command.startFrequency())
        .arg(command.stopFrequency())
        .arg(command.rbw());
}

} // namespace

QString txDataRateText(int code)
{
    static const std::array<const char *, 8> rates{"500 bps",   "1250 bps",  "2500 bps",
                                                   "5000 bps",  "12500 bps", "25000 bps",
                                                   "50000 bps", "125000 bps"};
    // Unknown codes fall back to index 6 instead of an empty text, so in the output that fallback
    // looks the same as code 6.
    return QString::fromLatin1(code >= 0 && code < 8 ? rates[code] : rates[6]);
}

QString txPowerLevelText(int level)
{
    switch (level) {
    case ComTxPowerLevel_10mW:
        return QStringLiteral("10 mW (0x00)");
    case ComTxPowerLevel_25mW:
        return QStringLiteral("25 mW (0x07)");
    case ComTxPowerLevel_50mW:
        return QStringLiteral("50 mW (0x0D)");
    case ComTxPowerLevel_100mW:
        return QStringLiteral("100 mW (0x0F)");
    default:
        if (level < ComTxPowerLevel_min || level > ComTxPowerLevel_max)
            return QString();
        return QStringLiteral("?? mW (0x%1)")
            .arg(QString::number(level, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }
}

QString describeUplink(const UplinkPingPacket &)
{
    return QStringLiteral("Ping");
}

QString describeUplink(const UplinkTogglePacket &command)
{
    return QStringLiteral("Toggle ") +
           unitName(command.toggleType(), {"nothing", "SDC", "OBC", "COM", "Battery"});
}

QString describeUplink(const UplinkResetPacket &command)
{
    return QStringLiteral("Reset ") +
           unitName(command.resetType(), {"nothing", "PCU", "OBC", "COM", "TID"});
}

QString describeUplink(const UplinkSetComParametersPacket &command)
{
    return QStringLiteral("COM set params - TXDR: ") + txDataRateText(command.txDataRate()) +
           QStringLiteral(" TXPL:") + txPowerLevelText(command.txPowerLevel());
}

QString describeUplink(const UplinkStartSpectrumAnalyzerPacket &command)
{
    return QStringLiteral("SPA: ") + spectrumRange(command) +
           QStringLiteral(", step: %1, TS: %2, ID: %3")
               .arg(command.stepSize())
               .arg(command.startTimestamp())
               .arg(command.measurementIdentifier());
}

QString describeUplink(const UplinkOpenAntennaPacket &command)
{
    // A nonzero battery PWM time selects the battery-only text and hides the capacitor times; the
    // capacitor charge and discharge times are shown only when it is zero.
    if (command.batteryPwmTime() != 0)
        return QStringLiteral("Open antenna from battery - PWM duration: %1 ms")
            .arg(command.batteryPwmTime());
    return QStringLiteral(
               "Open antenna from battery and capacitor - Charge: %1 ms, discharge: %2 ms")
        .arg(command.capacitorPwmChargeTime())
        .arg(command.capacitorPwmDischargeTime());
}

QString describeUplink(const UplinkAntennaOpenSuccessPacket &)
{
    return QStringLiteral("Antenna success");
}

QString describeUplink(const UplinkSetBeaconPacket &command)
{
    constexpr int clearIndex = 80;
    // A start index of 80 is shown as clearing the beacon, and the fragment is then not printed.
    if (command.startIndex() == clearIndex)
        return QStringLiteral("Set beacon - Clear");
    return QStringLiteral("Set beacon - Starting at: %1 , message: ").arg(command.startIndex()) +
           quoted(command.beaconFragment());
}

QString describeUplink(const UplinkFileDownloadRequestPacket &command)
{
    QString text = QStringLiteral("File download: TXDR: ") + txDataRateText(command.txDataRate());
    // A nonzero file ID names the file, and the name is printed only when the ID is zero. Offset,
    // length and delay are left out when they are zero, so ID 3 with offset 0 and length 512 reads
    // "File download: TXDR: …, ID: 3, length: 512".
    if (command.fileId() != 0)
        text += QStringLiteral(", ID: %1").arg(command.fileId());
    else
        text += QStringLiteral(", name: ") + quoted(command.name());
    if (command.offset() != 0)
        text += QStringLiteral(", offset: %1").arg(command.offset());
    if (command.length() != 0)
        text += QStringLiteral(", length: %1").arg(command.length());
    if (command.relativeTime() != 0)
        text += QStringLiteral(", delay: %1").arg(command.relativeTime());
    if (command.shouldDelete())
        text += QStringLiteral(", delete!");
    return text;
}

QString describeUplink(const UplinkMeasurementRequestPacket &)
{
    return QStringLiteral("Measurement request");
}

QString describeUplink(const UplinkFileDeletePacket &command)
{
    return QStringLiteral("File delete: ") + command.fileName() +
           (command.fileNameIsFilter() ? QStringLiteral(" (filter)") : QString());
}
