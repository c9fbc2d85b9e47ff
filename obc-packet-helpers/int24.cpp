/*
 * Reads and writes the three big-endian bytes of the 24-bit field.
 */
#include "int24.h"

#include <QDebug>

#include <algorithm>

namespace t1obc {

int24 int24::fromImage(const quint8 *image)
{
    int24 result;
    std::copy_n(image, result.m_bytes.size(), result.m_bytes.begin());
    return result;
}

void int24::copyImageTo(quint8 *destination) const
{
    std::copy(m_bytes.begin(), m_bytes.end(), destination);
}

quint32 int24::value() const
{
    // Bytes 0x01 0x02 0x03 give 0x010203, which is 66051.
    return quint32(m_bytes[0]) << 16 | quint32(m_bytes[1]) << 8 | m_bytes[2];
}

void int24::setValue(quint32 value)
{
    // For example, 0x01000000 is stored as 0xffffff.
    if (value > maximum) {
        qWarning() << "24-bit field set to" << value << "(u32 <= 0x00ffffff): stored" << maximum;
        value = maximum;
    }
    m_bytes = {quint8(value >> 16), quint8(value >> 8), quint8(value)};
}

} // namespace t1obc
