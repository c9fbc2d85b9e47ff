/*
 * Plays the TARNRADIO receiver: consume splits the input at LF and handle accepts the frequency,
 * data rate, packet length and 5 V commands, storing their values. Each accepted command is
 * answered "OK " and its first 12 bytes; any other gets "ERR " and hexadecimal of its first six
 * bytes. receivePacket sends a packet line built by tarnRadioPacketLine, even when no command came
 * before it.
 */
#include "tarnradiosimulator.h"

#include <QRegularExpression>

QByteArray tarnRadioPacketLine(const QByteArray &packet, int rssiDbm)
{
    // A two-byte packet AB 01 with RSSI -87 gives "AB01  -87\r\n": the number is padded to four
    // characters, and a longer one such as -1000 is not cut.
    return packet.toHex().toUpper() + ' ' + QByteArray::number(rssiDbm).rightJustified(4, ' ') +
           "\r\n";
}

TarnRadioSimulator::TarnRadioSimulator(const QString &portPath, QObject *parent)
    : DeviceSimulator(portPath, 115200, parent)
{
}

void TarnRadioSimulator::receivePacket(const QByteArray &packet, int rssiDbm)
{
    logCommand(QStringLiteral("packet of %1 bytes sent, RSSI %2 dBm").arg(packet.size()).arg(rssiDbm));
    transmit(tarnRadioPacketLine(packet, rssiDbm));
}

void TarnRadioSimulator::consume(QByteArray &input)
{
    for (int end = input.indexOf('\n'); end >= 0; end = input.indexOf('\n')) {
        // A CR before the LF stays in the command, so such a command matches none of the patterns
        // and is answered ERR.
        handle(input.left(end));
        input.remove(0, end + 1);
    }
    if (input.size() > maxLineBytes)
        input.clear();
}

void TarnRadioSimulator::handle(const QByteArray &command)
{
    static const QRegularExpression valued(QStringLiteral("^([fdl])(\\d+)$"));
    const QString text = QString::fromLatin1(command);
    const QRegularExpressionMatch match = valued.match(text);
    // Cutting at 12 bytes bounds the echo; every accepted command is 10 bytes or fewer, so its
    // answer echoes it whole.
    const QByteArray okLine = "OK " + command.left(12) + "\r\n";
    // The digit counts must be exact: "f145000000" sets 145000000 Hz, while "f14500000" with eight
    // digits is unknown.
    if (match.hasMatch() && match.captured(1) == QLatin1String("f") && match.capturedLength(2) == 9) {
        m_frequencyHz = match.captured(2).toLong();
        logCommand(QStringLiteral("frequency %1 Hz").arg(m_frequencyHz));
    } else if (match.hasMatch() && match.captured(1) == QLatin1String("d") &&
               match.capturedLength(2) == 6) {
        // Six digits with leading zeros, e.g. "d001250" sets 1250 bit/s.
        m_dataRateBps = match.captured(2).toInt();
        logCommand(QStringLiteral("data rate %1 bit/s").arg(m_dataRateBps));
    } else if (match.hasMatch() && match.captured(1) == QLatin1String("l") &&
               match.capturedLength(2) == 6) {
        m_packetLengthBytes = match.captured(2).toInt();
        logCommand(QStringLiteral("packet length %1 bytes").arg(m_packetLengthBytes));
    } else if (command == "v0" || command == "v1") {
        m_fiveVoltOn = command == "v1";
        logCommand(QStringLiteral("5 V output ") + (m_fiveVoltOn ? "on" : "off"));
    } else {
        logCommand(QStringLiteral("unknown command: ") + text);
        // Twelve hex digits cover the first six bytes of the command, e.g. "x" answers "ERR
        // 78\r\n".
        transmit("ERR " + command.left(12).toHex().left(12) + "\r\n");
        return;
    }
    transmit(okLine);
}
