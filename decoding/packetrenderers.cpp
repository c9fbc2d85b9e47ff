/*
 * Builds the readable text of each downlink packet out of the one-line texts of its sub-records.
 * Each public renderer chooses its packet's sections and passes them to the shared templates.
 * sectionOf puts a sub-record's line under a heading with that sub-record's own time. withAckList
 * puts the packet header above the sections, which are joined by newlines, and the acknowledgement
 * list below them. Variants that differ only by missing hardware share one helper with a flag.
 * Spectrum and file-download packets hand the packet to effects and carry no ACK list.
 */
#include "packetrenderers.h"

#include "acklist.h"
#include "infolines.h"
#include "onboardlines.h"
#include "powerlines.h"
#include "readabletext.h"
#include "textformat.h"

#include <QStringList>

namespace readable {

namespace {

// Every variant of one packet shares its title, so a variant cannot be told apart from the others
// by its heading.
const char telemetry1Title[] = " === Telemetry1 ===";
const char telemetry2Title[] = " === Telemetry2 ===";
const char telemetry3Title[] = " === Telemetry3 ===";
const char beaconTitle[] = " === Beacon ===";

// A sub-record's section: its heading with its own time, then its line.
template <typename SubRecord>
QString sectionOf(const char *name, const SubRecord &record,
                  QString (*renderLine)(const SubRecord &))
{
    // SubRecord is deduced from both the record and the function pointer, so the pointer's
    // parameter type must match the record's type exactly, or the call does not compile.
    return section(name, record.timestamp(), renderLine(record));
}

// The shape of every packet with acknowledgements: header, blank line, body, blank line, ACK list.
template <typename Packet>
QString withAckList(PacketTextEffects &effects, const Packet &packet, const char *title,
                    const QString &body)
{
    // effects reaches only renderAckList, so rendering the body has no side effects through it.
    return header(packet.timestamp(), title) + QStringLiteral("\n\n") + body +
           QStringLiteral("\n\n") + renderAckList(effects, packet.acknowledgedCommands());
}

QString pcuText(PacketTextEffects &effects, const t1obc::PcuTelemetryPacket &packet,
                bool withBatteries)
{
    // Sections appear in insertion order: deployments, then batteries if any, then buses, then
    // SDCs; with batteries that is 8 sections, without them 6.
    QStringList sections{sectionOf("PCU1Depl", packet.deployment1(), renderDeploymentLine),
                         sectionOf("PCU2Depl", packet.deployment2(), renderDeploymentLine)};
    if (withBatteries) {
        sections << sectionOf("PCU1Battery", packet.battery1(), renderBatteryLine)
                 << sectionOf("PCU2Battery", packet.battery2(), renderBatteryLine);
    }
    sections << sectionOf("PCU1Bus", packet.bus1(), renderBusLine)
             << sectionOf("PCU2Bus", packet.bus2(), renderBusLine)
             << sectionOf("PCU1SDC", packet.sdc1(), renderSdcLine)
             << sectionOf("PCU2SDC", packet.sdc2(), renderSdcLine);
    return withAckList(effects, packet, telemetry2Title, sections.join(QLatin1Char('\n')));
}

// The OBC section (whose heading carries no time) and the COM section, then the TID sections
// where the satellite has dose sensors.
template <typename Packet>
QString onboardText(PacketTextEffects &effects, const Packet &packet, const QString &obcLine,
                    bool withTid)
{
    // The OBC heading is written out here rather than through sectionOf, because sectionOf would
    // add a time that this heading does not carry.
    QStringList sections{QStringLiteral("--- OBC ---\n") + obcLine,
                         sectionOf("COM", packet.com(), renderComLine)};
    if (withTid) {
        sections << sectionOf("TID1", packet.tid1(), renderTidLine)
                 << sectionOf("TID2", packet.tid2(), renderTidLine);
    }
    return withAckList(effects, packet, telemetry3Title, sections.join(QLatin1Char('\n')));
}

template <typename Packet>
QString beaconText(PacketTextEffects &effects, const Packet &packet, const QString &diagLine)
{
    // The body is the beacon's message, a blank line, the DiagnosticInfo heading, and the
    // variant's own diagnostic line.
    return withAckList(effects, packet, beaconTitle,
                       packet.message() + QStringLiteral("\n\n--- DiagnosticInfo ---\n") +
                           diagLine);
}

} // namespace

QString renderTelemetry1(PacketTextEffects &effects, const t1obc::SolarPanelTelemetryPacket &packet)
{
    // Panels are listed in this fixed order: Front, Back, Right, Left, Top, Bottom.
    const QStringList sections{sectionOf("Front", packet.front(), renderSolarPanelLine),
                               sectionOf("Back", packet.back(), renderSolarPanelLine),
                               sectionOf("Right", packet.right(), renderSolarPanelLine),
                               sectionOf("Left", packet.left(), renderSolarPanelLine),
                               sectionOf("Top", packet.top(), renderSolarPanelLine),
                               sectionOf("Bottom", packet.bottom(), renderSolarPanelLine)};
    return withAckList(effects, packet, telemetry1Title, sections.join(QLatin1Char('\n')));
}

QString renderTelemetry2(PacketTextEffects &effects, const t1obc::PcuTelemetryPacket &packet)
{
    return pcuText(effects, packet, true);
}

QString renderTelemetry2Hux(PacketTextEffects &effects, const t1obc::PcuTelemetryPacket &packet)
{
    return pcuText(effects, packet, false);
}

QString renderTelemetry3(PacketTextEffects &effects, const t1obc::OnboardTelemetryPacket &packet)
{
    return onboardText(effects, packet, renderObcLine(packet.obc()), true);
}

QString renderTelemetry3PA(PacketTextEffects &effects,
                           const t1obc::OnboardTelemetryPacketPA &packet)
{
    // Uses the PA OBC line like the Hux variant but keeps the TID sections.
    return onboardText(effects, packet, renderObcLinePA(packet.obc()), true);
}

QString renderTelemetry3Hux(PacketTextEffects &effects,
                            const t1obc::OnboardTelemetryPacketPA &packet)
{
    return onboardText(effects, packet, renderObcLinePA(packet.obc()), false);
}

QString renderBeacon(PacketTextEffects &effects, const t1obc::BeaconPacket &packet)
{
    return beaconText(effects, packet, renderDiagnosticLine(packet.diag()));
}

QString renderBeaconPA(PacketTextEffects &effects, const t1obc::BeaconPacketPA &packet)
{
    return beaconText(effects, packet, renderDiagnosticLinePA(packet.diag()));
}

QString renderSpectrum(PacketTextEffects &effects, const t1obc::SpectrumPacket &packet)
{
    // effects sees the packet before any text exists, even though this packet has no ACK list.
    effects.spectrumPacketRendered(packet);
    return header(packet.timestamp(), " === Spectrum ===") + QStringLiteral("\n\n") +
           partText(packet.index(), packet.count());
}

QString renderFileDownload(PacketTextEffects &effects, const t1obc::FileDownloadPacket &packet)
{
    effects.fileDownloadPacketRendered(packet);
    return header(packet.timestamp(), " === FileDownload ===") + QStringLiteral("\n\n") +
           renderFileEntry(packet.entry()) + QLatin1Char('\n') +
           partText(packet.index(), packet.count());
}

// Takes no effects and has no ACK list: the text ends after the fourth panel.
QString renderBatteryTelemetry(const t1obc::BatteryPacketA &packet)
{
    const t1obc::BatteryTelemetryA panels[] = {packet.panel1(), packet.panel2(), packet.panel3(),
                                               packet.panel4()};
    QString text =
        header(packet.timestamp(), " === Battery telemetry ===") + QStringLiteral("\n\n");
    // k numbers the panels from 1 for their headings and picks panels[k - 1]. For example, k = 2
    // reads panel2 under "--- Panel 2 ---". Each panel's block ends with a newline, so the text
    // ends with one.
    for (int k = 1; k <= 4; ++k) {
        const t1obc::BatteryTelemetryA &panel = panels[k - 1];
        text += timeText(panel.timestamp()) + QStringLiteral("--- Panel %1 ---\n").arg(k) +
                renderBatteryPanelLine(panel, k) + QLatin1Char('\n');
    }
    return text;
}

} // namespace readable
