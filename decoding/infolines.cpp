/*
 * Renders decoded t1obc structures as single text lines of label and value pairs joined by
 * fields(): diagnostics, battery panels and file entries. Timestamps go through timeText and
 * fractional values through decimal. Each battery line picks one element, by 1-based panel number
 * k, from several per-panel lists.
 */
#include "infolines.h"

#include "textformat.h"

#include <array>

namespace readable {

namespace {

// Element k of a calibrated battery list scaled down by divisor; an invalid element (no value
// for this reading) is "nan".
QString calibrated(const QVariantList &values, int k, int divisor)
{
    // k is 1-based. QVariantList::value returns an invalid QVariant for an index out of range, so
    // k = 0, or k beyond the list, also prints "nan". For example, -25300 with divisor 1000 passes
    // -25.3 to decimal.
    const QVariant value = values.value(k - 1);
    return value.isValid() ? decimal(double(value.toInt()) / divisor) : QStringLiteral("nan");
}

} // namespace

QString renderDiagnosticLine(const t1obc::DiagnosticInfo &diag)
{
    const t1obc::DiagnosticStatus status = diag.status();
    return fields({{";Flashchecksum:", QString::number(diag.flashChecksum())},
                   {";LastUplinkTimestamp:", timeText(diag.lastUplinkTimestamp())},
                   {";OBCUptime[Min]:", QString::number(diag.obcUptimeMin())},
                   {";COMUptime[Min]:", QString::number(diag.comUptimeMin())},
                   {";TXVoltageDrop[mV]:", decimal(diag.txVoltageDrop_10mV() * 10)},
                   {";TaskCount:", QString::number(diag.taskCount())},
                   {";EnergyMode:", QString::number(status.energyMode())},
                   {";TCXO works:", QString::number(status.tcxoWorks() ? 1 : 0)}});
}

QString renderDiagnosticLinePA(const t1obc::DiagnosticInfoPA &diag)
{
    return fields(
        {{";ValidPackets:", QString::number(diag.validPackets())},
         {";WrongSizedPackets:", QString::number(diag.wrongSizedPackets())},
         {";PacketsWithFailedGolay:", QString::number(diag.packetsWithFailedGolayDecoding())},
         {";PacketsWithWrongSignature:", QString::number(diag.packetsWithWrongSignature())},
         {";PacketsWithInvalidSerial:", QString::number(diag.packetsWithInvalidSerialNumber())},
         {";UARTErrorCounter:", QString::number(diag.uartErrorCounter())}});
}

QString renderBatteryPanelLine(const t1obc::BatteryTelemetryA &panel, int k)
{
    // The validity flag and bus number belong to the whole panel object; only the current and
    // temperatures are picked by k.
    return fields({{"Valid:", QString::number(panel.valid() ? 1 : 0)},
                   {" ;One-wire bus:", QString::number(panel.oneWireBus())},
                   {" ;Current [mA]:", calibrated(panel.current_mA(), k, 1)},
                   {" ;T1 [°C]:", calibrated(panel.temperature1_mC(), k, 1000)},
                   {" ;T2 [°C]:", calibrated(panel.temperature2_mC(), k, 1000)},
                   {" ;T3 [°C]:", calibrated(panel.temperature3_mC(), k, 1000)},
                   {" ;T4 [°C]:", calibrated(panel.temperature4_mC(), k, 1000)},
                   {" ;T5 [°C]:", calibrated(panel.temperature5_mC(), k, 1000)}});
}

QString renderFileEntry(const t1obc::FileEntry &entry)
{
    // The type number is shown through fileTypeName, so an unlisted type reads "UNKNOWN".
    return fields({{"name: ", entry.name()},
                   {", type: ", fileTypeName(entry.type())},
                   {", size: ", QString::number(entry.size())},
                   {", timestamp: ", timeText(entry.timestamp())}});
}

// Linear lookup over the five known file types; any other value, including a negative one, returns
// "UNKNOWN".
QString fileTypeName(int type)
{
    struct Name
    {
        int type;
        const char *name;
    };
    static constexpr std::array<Name, 5> names{
        {{t1obc::FileType_Deleted, "Deleted"},
         {t1obc::FileType_Text, "Text"},
         {t1obc::FileType_Custom, "Custom"},
         {t1obc::FileType_Spectrum, "Spectrum"},
         {t1obc::FileType_UniversalMeasurement, "UniversalMeasurement"}}};
    for (const Name &name : names) {
        if (name.type == type)
            return QString::fromLatin1(name.name);
    }
    return QStringLiteral("UNKNOWN");
}

} // namespace readable
