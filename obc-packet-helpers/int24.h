#pragma once

#include <QtGlobal>

#include <array>

namespace t1obc {

// The packet library's 24-bit unsigned integer: three bytes, most significant first, so it can sit
// at any offset of a packed record. Values above 16777215 do not fit the format; setValue()
// stores 16777215 instead and logs a warning rather than corrupting the neighbouring bytes.
class int24
{
public:
    static constexpr quint32 maximum = 0x00ffffff;

    static int24 fromImage(const quint8 *image);
    void copyImageTo(quint8 *destination) const;

    quint32 value() const;
    void setValue(quint32 value);

private:
    std::array<quint8, 3> m_bytes{};
};

static_assert(sizeof(int24) == 3, "int24 must stay packed");

} // namespace t1obc
