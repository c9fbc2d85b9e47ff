#pragma once

#include <cstddef>
#include <cstdint>

// Reads the little-endian fields of a downloaded file one after another. Bytes past the end
// read as 0, so a short file gives zeros instead of reading beyond its data.
class ByteReader
{
public:
    ByteReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t u8()
    {
        const uint8_t value = m_position < m_size ? m_data[m_position] : 0;
        ++m_position;
        return value;
    }
    uint16_t u16()
    {
        const uint16_t low = u8();
        return static_cast<uint16_t>(low | u8() << 8);
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32()
    {
        const uint32_t low = u16();
        return low | static_cast<uint32_t>(u16()) << 16;
    }
    void skip(size_t bytes) { m_position += bytes; }

    size_t position() const { return m_position; }
    bool atEnd() const { return m_position >= m_size; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};
