/*
 * Plays a GS-232 style rotator controller: consume splits the input into commands at the bytes set
 * by setLineEnding and handle matches each against the position and read commands. The position is
 * stored as soon as it is set and read back as '+' and four digits. A run of input longer than
 * maxLineBytes with no line end is thrown away.
 */
#include "g5500simulator.h"

#include <QRegularExpression>

namespace {

QByteArray angleField(int degrees)
{
    // 90 degrees gives "+0090"; the angles stored are never negative and never above 450, so the
    // field is always five characters.
    return '+' + QByteArray::number(degrees).rightJustified(4, '0');
}

} // namespace

G5500Simulator::G5500Simulator(const QString &portPath, QObject *parent)
    : DeviceSimulator(portPath, 9600, parent)
{
}

void G5500Simulator::setLineEnding(const QString &ending)
{
    // With CR alone, a following LF is not a line end but is removed by trimmed() from the start
    // of the next command; the default lets CR LF end a command and then an empty one, which
    // consume skips.
    m_lineEnds = ending == QLatin1String("CR")   ? "\r"
                 : ending == QLatin1String("LF") ? "\n"
                                                 : "\r\n";
}

int G5500Simulator::lineEnd(const QByteArray &input) const
{
    for (int i = 0; i < input.size(); i++) {
        if (m_lineEnds.contains(input[i]))
            return i;
    }
    return -1;
}

void G5500Simulator::consume(QByteArray &input)
{
    for (int end = lineEnd(input); end >= 0; end = lineEnd(input)) {
        // Trimming also drops spaces around a command, so " C2 " is read as "C2".
        const QByteArray command = input.left(end).trimmed();
        input.remove(0, end + 1);
        if (!command.isEmpty())
            handle(command);
    }
    if (input.size() > maxLineBytes)
        input.clear();
}

void G5500Simulator::handle(const QByteArray &command)
{
    static const QRegularExpression position(QStringLiteral("^W(\\d{3}) (\\d{3})$"));
    static const QRegularExpression azimuthOnly(QStringLiteral("^M(\\d{3})$"));
    const QString text = QString::fromLatin1(command);
    const QRegularExpressionMatch both = position.match(text);
    const QRegularExpressionMatch single = azimuthOnly.match(text);
    // Both fields must be exactly three digits and in range: "W500 010" has an azimuth above 450
    // and so falls through to the unknown-command answer.
    if (both.hasMatch() && both.captured(1).toInt() <= 450 && both.captured(2).toInt() <= 180) {
        m_azimuth = both.captured(1).toInt();
        m_elevation = both.captured(2).toInt();
        logCommand(QStringLiteral("position %1 %2").arg(m_azimuth).arg(m_elevation));
    } else if (single.hasMatch() && single.captured(1).toInt() <= 450) {
        m_azimuth = single.captured(1).toInt();
        logCommand(QStringLiteral("azimuth %1").arg(m_azimuth));
    } else if (command == "C2") {
        logCommand(QStringLiteral("read position"));
        transmit(angleField(m_azimuth) + angleField(m_elevation) + "\r\n");
    } else if (command == "C") {
        logCommand(QStringLiteral("read azimuth"));
        transmit(angleField(m_azimuth) + "\r\n");
    } else if (command == "B") {
        logCommand(QStringLiteral("read elevation"));
        transmit(angleField(m_elevation) + "\r\n");
    } else if (command == "S") {
        // The stored position already changed when the move was set, so stopping only logs.
        logCommand(QStringLiteral("stop"));
    } else {
        logCommand(QStringLiteral("unknown command: ") + text);
        transmit("?>\r\n");
    }
}
