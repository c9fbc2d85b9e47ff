/*
 * Reads a recording's tool, centre frequency and start time out of its file name, and for gqrx
 * also its sample rate and float I/Q layout. The three patterns are tried in order and the first
 * match fills the hints; a name matching none leaves them empty.
 */
#include "recordingnames.h"

#include <QRegularExpression>

namespace {

// Both parts are read as UTC.
QDateTime utc(const QString &date, const QString &time)
{
    return QDateTime(QDate::fromString(date, QStringLiteral("yyyyMMdd")),
                     QTime::fromString(time, QStringLiteral("HHmmss")), Qt::UTC);
}

} // namespace

NameHints hintsFromFileName(const QString &fileName)
{
    NameHints hints;
    // Only the gqrx pattern is anchored to the whole name; the others may match anywhere in it.
    static const QRegularExpression gqrx(
        QStringLiteral("^gqrx_(\\d{8})_(\\d{6})_(\\d+)_(\\d+)_fc\\.raw$"));
    static const QRegularExpression sdrSharp(
        QStringLiteral("SDRSharp_(\\d{8})_(\\d{6})Z_(\\d+)Hz"));
    static const QRegularExpression sdrPlusPlus(
        QStringLiteral("_(\\d+)Hz_(\\d\\d-\\d\\d-\\d\\d)_(\\d\\d-\\d\\d-\\d{4})"));
    if (const QRegularExpressionMatch gqrxName = gqrx.match(fileName); gqrxName.hasMatch()) {
        hints.tool = QStringLiteral("gqrx");
        hints.start = utc(gqrxName.captured(1), gqrxName.captured(2));
        hints.centreFrequencyHz = gqrxName.captured(3).toDouble();
        hints.sampleRate = gqrxName.captured(4).toDouble();
        hints.rawFloatIq = true;
    } else if (const QRegularExpressionMatch sdrSharpName = sdrSharp.match(fileName);
               sdrSharpName.hasMatch()) {
        hints.tool = QStringLiteral("SDR#");
        hints.start = utc(sdrSharpName.captured(1), sdrSharpName.captured(2));
        hints.centreFrequencyHz = sdrSharpName.captured(3).toDouble();
    } else if (const QRegularExpressionMatch sdrPlusPlusName = sdrPlusPlus.match(fileName);
               sdrPlusPlusName.hasMatch()) {
        hints.tool = QStringLiteral("SDR++");
        hints.centreFrequencyHz = sdrPlusPlusName.captured(1).toDouble();
        // SDR++ puts the time before the date; both are read as local time and converted to UTC.
        hints.start =
            QDateTime(QDate::fromString(sdrPlusPlusName.captured(3), QStringLiteral("dd-MM-yyyy")),
                      QTime::fromString(sdrPlusPlusName.captured(2), QStringLiteral("HH-mm-ss")),
                      Qt::LocalTime)
                .toUTC();
    }
    // A date or time that fails to parse leaves an invalid value, reset here to a default
    // QDateTime.
    if (!hints.start.isValid())
        hints.start = QDateTime();
    return hints;
}
