#pragma once

#include <QByteArray>

#include <algorithm>
#include <array>

namespace t1obc {

// The storage of a packet record: exactly Size bytes in wire order, nothing else, so a record's
// size is its wire size. The generated record classes decode their properties from it on read.
template <int Size> class WireImage
{
public:
    quint8 *at(int offset) { return m_bytes.data() + offset; }
    const quint8 *at(int offset) const { return m_bytes.data() + offset; }

    // Takes exactly Size bytes from image (a block inside a larger record).
    void assign(const quint8 *image) { std::copy_n(image, Size, m_bytes.begin()); }

    // Takes the first Size bytes of an array of any length: a shorter array is padded with zero
    // bytes, a longer one is cut, so bad input never reads past its end.
    void assign(const QByteArray &bytes)
    {
        m_bytes.fill(0);
        std::copy_n(bytes.constData(), std::min<int>(bytes.size(), Size), m_bytes.begin());
    }

    void copyTo(quint8 *destination) const
    {
        std::copy(m_bytes.begin(), m_bytes.end(), destination);
    }

    QByteArray toByteArray() const
    {
        return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), Size);
    }

private:
    std::array<quint8, Size> m_bytes{};
};

} // namespace t1obc
