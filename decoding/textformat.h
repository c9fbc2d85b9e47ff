#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// The value formats and common pieces shared by the readable packet texts. Integers are shown
// with QString::number, bits and texts as the records' own properties give them.
namespace readable {

// A measured value with six significant digits and no trailing zeros (20.0 gives 20,
// 1234567 gives 1.23457e+06).
QString decimal(double value);
// A signed value in tenths of a degree, in degrees.
QString c10(int tenths);
// Lower-case hexadecimal digits without prefix.
QString hex(int value);
// The UTC date and time of a seconds-since-1970 value, for example 2021-03-04T05:06:07Z.
QString timeText(uint secondsSince1970);

// A label (UTF-8, with its leading tab, newline or space) and the value it is directly followed by.
using Field = std::pair<const char *, QString>;
QString fields(std::initializer_list<Field> labelledValues);

// The first line of a packet text: the packet time directly followed by the title (which begins
// with a space).
QString header(uint timestamp, const char *title);
// A sub-record's heading line and its rendered line: "--- Name <time> ---\n" + line.
QString section(const char *name, uint timestamp, const QString &line);
// "Part: i / n" for the part with index i - 1 of n.
QString partText(int index, int count);

} // namespace readable
