#pragma once
// The packet text both receive paths hand to the decoder: two upper-case hexadecimal digits per
// byte, no separators.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

inline QString packetUpperHex(const std::vector<uint8_t> &bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()))
            .toHex()
            .toUpper());
}
