/*
 * Plays a TS-2000 on its computer port: consume splits the input at ';' and handle answers each
 * command without it. Setting and reading VFO A and B use eleven-digit frequencies; the other
 * queries answer a fixed text or the stored mode, power and auto-information characters, and
 * informationAnswer builds the IF reply from VFO A and the mode. Anything not recognised is logged
 * and answered "?;". A command with no ';' yet stays in the input.
 */
#include "ts2000simulator.h"

#include <QRegularExpression>

Ts2000Simulator::Ts2000Simulator(const QString &portPath, QObject *parent)
    : DeviceSimulator(portPath, 9600, parent)
{
}

void Ts2000Simulator::consume(QByteArray &input)
{
    for (int end = input.indexOf(';'); end >= 0; end = input.indexOf(';')) {
        handle(input.left(end));
        input.remove(0, end + 1);
    }
}

QByteArray Ts2000Simulator::informationAnswer() const
{
    // Frequency, step, RIT/XIT offset, RIT, XIT, memory bank and channel, receiving, mode, VFO A,
    // no scan, no split, no tone, tone 00, no shift.
    return "IF" + QByteArray::number(static_cast<qlonglong>(m_vfoAHz)).rightJustified(11, '0') +
           "     " + "+0000" + "0" + "0" + "0" + "00" + "0" + m_mode + "0" + "0" + "0" + "0" +
           "00" + "0" + ";";
}

void Ts2000Simulator::handle(const QByteArray &command)
{
    static const QRegularExpression setFrequency(QStringLiteral("^F([AB])(\\d{11})$"));
    const QString text = QString::fromLatin1(command);
    const QRegularExpressionMatch frequency = setFrequency.match(text);
    if (frequency.hasMatch()) {
        const long hz = frequency.captured(2).toLong();
        (frequency.captured(1) == QLatin1String("A") ? m_vfoAHz : m_vfoBHz) = hz;
        logCommand(QStringLiteral("VFO %1 %2 Hz").arg(frequency.captured(1)).arg(hz));
        return;
    }
    if (command == "FA" || command == "FB") {
        logCommand(QStringLiteral("read VFO ") + QLatin1Char(command[1]));
        const long hz = command == "FA" ? m_vfoAHz : m_vfoBHz;
        // Answers in the same form as the setting, e.g. "FB00014074000;".
        transmit(command + QByteArray::number(static_cast<qlonglong>(hz)).rightJustified(11, '0') +
                 ';');
        return;
    }
    // Queries answered with a fixed or a stored value, and settings of one character. A lone ';'
    // (sent to wake the radio) gets no answer.
    if (command.isEmpty()) {
        // An empty command comes from a lone ';' or from two ';' in a row.
        logCommand(QStringLiteral("empty command"));
    } else if (command == "ID") {
        logCommand(QStringLiteral("read identity"));
        transmit("ID019;");
    } else if (command == "IF") {
        logCommand(QStringLiteral("read information"));
        transmit(informationAnswer());
    } else if (command == "FV") {
        logCommand(QStringLiteral("read firmware version"));
        transmit("FV1.04;");
    } else if (command == "PS") {
        logCommand(QStringLiteral("read power"));
        transmit(QByteArray("PS") + m_power + ';');
    } else if (command == "AI") {
        logCommand(QStringLiteral("read auto information"));
        transmit(QByteArray("AI") + m_autoInformation + ';');
    } else if (command == "MD") {
        logCommand(QStringLiteral("read mode"));
        transmit(QByteArray("MD") + m_mode + ';');
    } else if (command.size() == 3 && command.startsWith("PS")) {
        // Any third character is stored and echoed by the next read.
        m_power = command[2];
        logCommand(QStringLiteral("power ") + QLatin1Char(m_power));
    } else if (command.size() == 3 && command.startsWith("AI")) {
        m_autoInformation = command[2];
        logCommand(QStringLiteral("auto information ") + QLatin1Char(m_autoInformation));
    } else if (command.size() == 3 && command.startsWith("MD") && command[2] >= '1' &&
               command[2] <= '9') {
        // Only '1' to '9' are taken, so "MD0" is answered "?;" and the mode stays.
        m_mode = command[2];
        logCommand(QStringLiteral("mode ") + QLatin1Char(m_mode));
    } else {
        logCommand(QStringLiteral("unknown command: ") + text);
        transmit("?;");
    }
}
