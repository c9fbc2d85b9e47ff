/*
 * Builds a packet image for tests: a zero-filled buffer that chained setters, each returning the
 * object, fill at given offsets. Wider writers are built from narrower ones, so u32 splits into
 * two u16 and u16 into two u8. image() or as<Record>() then hands the bytes to the code under
 * test.
 */
#pragma once

#include <QByteArray>
#include <QVariant>

// A decoded packet laid out byte by byte; multi-byte fields little-endian unless named otherwise.
class Bytes
{
public:
    explicit Bytes(int size = 128) : m_data(size, '\0') {}
    explicit Bytes(const QByteArray &image) : m_data(image) {}

    // char(value) keeps only the low byte, so u8(0, 0x1234) writes 0x34.
    Bytes &u8(int offset, int value)
    {
        m_data[offset] = char(value);
        return *this;
    }
    Bytes &u16(int offset, int value)
    {
        return u8(offset, value & 0xff).u8(offset + 1, (value >> 8) & 0xff);
    }
    Bytes &u32(int offset, quint32 value)
    {
        // For example, 0x11223344 at offset 0 gives the bytes 44 33 22 11.
        return u16(offset, int(value & 0xffff)).u16(offset + 2, int(value >> 16));
    }
    // Most significant byte first: 0x0A0B0C gives 0A 0B 0C.
    Bytes &u24BigEndian(int offset, quint32 value)
    {
        return u8(offset, int(value >> 16) & 0xff)
            .u8(offset + 1, int(value >> 8) & 0xff)
            .u8(offset + 2, int(value & 0xff));
    }
    // Copies up to the terminating NUL but does not write the NUL itself.
    Bytes &text(int offset, const char *text)
    {
        for (int i = 0; text[i]; ++i)
            u8(offset + i, text[i]);
        return *this;
    }
    // The three acknowledged commands: (4660, raw RSSI 0), (7, 1), (65535, 255).
    Bytes &acknowledgements(int offset)
    {
        return u16(offset, 0x1234)
            .u8(offset + 2, 0)
            .u16(offset + 3, 7)
            .u8(offset + 5, 1)
            .u16(offset + 6, 0xffff)
            .u8(offset + 8, 255);
    }
    // Fills offsets 118 to 127, the last ten bytes of the default 128-byte image.
    Bytes &signature()
    {
        const int bytes[] = {0x00, 0x01, 0x0a, 0x10, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff};
        for (int i = 0; i < 10; ++i)
            u8(118 + i, bytes[i]);
        return *this;
    }
    QByteArray image() const { return m_data; }
    template <typename Record> QVariant as() const
    {
        return QVariant::fromValue(Record::fromBytes(m_data));
    }

private:
    QByteArray m_data;
};
