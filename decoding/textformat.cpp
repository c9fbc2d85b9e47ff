/*
 * Formats numbers, UTC times and labelled fields as QStrings for the readable packet texts. None
 * of the helpers keeps any state.
 */
#include "textformat.h"

#include <QDateTime>

namespace readable {

QString decimal(double value)
{
    return QString::number(value, 'g', 6);
}

QString c10(int tenths)
{
    // Divides as a double, so negative tenths keep their fraction: -15 gives -1.5.
    return decimal(tenths / 10.0);
}

QString hex(int value)
{
    return QString::number(value, 16);
}

QString timeText(uint secondsSince1970)
{
    // With Qt::UTC, the ISO date text ends in Z. A uint value can never fall before 1970.
    return QDateTime::fromSecsSinceEpoch(qint64(secondsSince1970), Qt::UTC).toString(Qt::ISODate);
}

QString fields(std::initializer_list<Field> labelledValues)
{
    QString text;
    for (const Field &field : labelledValues)
        text += QString::fromUtf8(field.first) + field.second;
    return text;
}

QString header(uint timestamp, const char *title)
{
    return timeText(timestamp) + QString::fromUtf8(title);
}

QString section(const char *name, uint timestamp, const QString &line)
{
    return QStringLiteral("--- ") + QString::fromUtf8(name) + QLatin1Char(' ') +
           timeText(timestamp) + QStringLiteral(" ---\n") + line;
}

QString partText(int index, int count)
{
    // index is zero-based: index 0 of 3 gives "Part: 1 / 3".
    return QStringLiteral("Part: %1 / %2").arg(index + 1).arg(count);
}

} // namespace readable
