/*
 * Builds GS-232 style position commands for the G-5500. It keeps the chosen line ending as one
 * flag, which setPosition reads for each command.
 */
#include "g5500rotator.h"

G5500Rotator::G5500Rotator(PredicterController *predicterController, QObject *parent)
    : Rotator(predicterController, intervalMs, parent)
{
}

QString G5500Rotator::lineEnding() const
{
    return m_carriageReturn ? QStringLiteral("CR") : QStringLiteral("LF");
}

void G5500Rotator::setLineEnding(const QString &ending)
{
    // Any text other than "CR" selects LF. Unknown text also logs a warning, and lineEndingChanged
    // fires only when the flag actually changes.
    const bool carriageReturn = ending == QLatin1String("CR");
    if (!carriageReturn && ending != QLatin1String("LF"))
        qWarning("The G-5500 ends its commands in LF, not in \"%s\"", qUtf8Printable(ending));
    if (carriageReturn == m_carriageReturn)
        return;
    m_carriageReturn = carriageReturn;
    emit lineEndingChanged();
}

void G5500Rotator::setPosition(int az, int el)
{
    // Both angles are zero-padded to three digits: az 90, el 5 gives "W090 005" followed by the
    // line end.
    emit newCommand(QStringLiteral("W%1 %2%3")
                        .arg(az, 3, 10, QLatin1Char('0'))
                        .arg(el, 3, 10, QLatin1Char('0'))
                        .arg(QLatin1Char(m_carriageReturn ? '\r' : '\n'))
                        .toLatin1());
}

void G5500Rotator::configurePort(int baudRate)
{
    // Rates other than 1200, 2400 and 4800 become 9600.
    settings.baudRate =
        baudRate == 1200 || baudRate == 2400 || baudRate == 4800 ? baudRate : 9600;
    settings.parity = QSerialPort::NoParity;
    settings.stopBits = QSerialPort::OneStop;
    settings.flowControl = QSerialPort::NoFlowControl;
}

void G5500Rotator::initialSetup() {}

void G5500Rotator::park()
{
    setPosition(static_cast<int>(parkingAz), static_cast<int>(parkingEl));
}
