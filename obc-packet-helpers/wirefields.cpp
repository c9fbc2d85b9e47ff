/*
 * Holds the field readers and writers that are not templates: three-byte integers through int24's
 * image, zero-ended Latin-1 text, raw bytes and signal levels.
 */
#include "wirefields.h"

#include <algorithm>

namespace t1obc::wire {

quint32 readUInt24(const quint8 *field)
{
    return int24::fromImage(field).value();
}

void writeUInt24(quint8 *field, quint32 value)
{
    int24 bigEndian;
    bigEndian.setValue(value);
    bigEndian.copyImageTo(field);
}

QString readText(const quint8 *field, int width)
{
    // Without a zero byte, end is field + width, so the text takes the whole field.
    const quint8 *end = std::find(field, field + width, 0);
    return QString::fromLatin1(reinterpret_cast<const char *>(field), int(end - field));
}

void writeText(quint8 *field, int width, const QString &text)
{
    const QByteArray latin1 = text.toLatin1().left(width);
    // The whole field is zeroed first, so "AB" in a field of width 4 leaves A, B, 0, 0.
    std::fill_n(field, width, 0);
    std::copy(latin1.begin(), latin1.end(), field);
}

QByteArray readBytes(const quint8 *field, int width)
{
    return QByteArray(reinterpret_cast<const char *>(field), width);
}

// For example, r = 10 gives (10 - 262) / 2 = -126, and r = 1 gives -261 / 2 = -130 where r * 0.5 -
// 131 is -130.5.
short readSignalLevel_dBm(const quint8 *field)
{
    // r * 0.5 - 131 == (r - 262) / 2, and integer division truncates toward zero.
    return short((int(field[0]) - 262) / 2);
}

} // namespace t1obc::wire
