#pragma once
// Two-line element sets made for tests: any orbit at any epoch, with the columns, fixed
// characters and checksums the validity test asks for.

#include <QDateTime>
#include <QString>

#include <cmath>

struct OrbitShape
{
    long catalogueNumber = 99001;
    QDateTime epoch = QDateTime::currentDateTimeUtc();
    double inclinationDeg = 51.64;
    double rightAscensionDeg = 205.66;
    double eccentricity = 0.0007;
    double argumentOfPerigeeDeg = 43.79;
    double meanAnomalyDeg = 62.65;
    double meanMotion = 15.5;       // rev/day
    double meanMotionDot = 0.00001; // rev/day², half the first derivative
};

inline QString withChecksum(const QString &line)
{
    int sum = 0;
    for (QChar c : line) {
        if (c.isDigit())
            sum += c.digitValue();
        else if (c == QLatin1Char('-'))
            sum += 1;
    }
    return line + QString::number(sum % 10);
}

// Line 1 and line 2 of shape.
inline QPair<QString, QString> elementLines(const OrbitShape &shape)
{
    const QDateTime utc = shape.epoch.toUTC();
    const double day = utc.date().dayOfYear() + utc.time().msecsSinceStartOfDay() / 86400000.0;
    const QString dot = QString::asprintf("%c.%08lld", shape.meanMotionDot < 0 ? '-' : ' ',
                                          std::llround(std::fabs(shape.meanMotionDot) * 1e8));
    const QString first =
        QString::asprintf("1 %05ldU 24001A   %02d%012.8f %s  00000-0  10000-3 0  999",
                          shape.catalogueNumber, utc.date().year() % 100, day, qPrintable(dot));
    const QString second = QString::asprintf(
        "2 %05ld %8.4f %8.4f %07lld %8.4f %8.4f %11.8f%5d", shape.catalogueNumber,
        shape.inclinationDeg, shape.rightAscensionDeg, std::llround(shape.eccentricity * 1e7),
        shape.argumentOfPerigeeDeg, shape.meanAnomalyDeg, shape.meanMotion, 1234);
    return {withChecksum(first), withChecksum(second)};
}

// A catalogue text of three-line sets (name, line 1, line 2) with CRLF line ends.
inline QByteArray catalogue(const QList<OrbitShape> &shapes)
{
    QByteArray text;
    for (const OrbitShape &shape : shapes) {
        const auto lines = elementLines(shape);
        text += "SAT " + QByteArray::number(static_cast<qlonglong>(shape.catalogueNumber)) +
                "\r\n" + lines.first.toLatin1() + "\r\n" + lines.second.toLatin1() + "\r\n";
    }
    return text;
}
