/*
 * Collects stream output in a 64 KiB vector and hands it to the Qt device when the put area fills,
 * on sync and on destruction.
 */
#include "devicestreambuffer.h"

#include <QIODevice>

DeviceStreamBuffer::DeviceStreamBuffer(QIODevice *device) : m_device(device), m_buffer(65536)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

DeviceStreamBuffer::~DeviceStreamBuffer()
{
    writeBuffered();
}

DeviceStreamBuffer::int_type DeviceStreamBuffer::overflow(int_type c)
{
    if (!writeBuffered())
        return traits_type::eof();
    // After the flush the put area is empty again, so the character fits at its start; eof only
    // asks for the flush.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DeviceStreamBuffer::sync()
{
    return writeBuffered() ? 0 : -1;
}

bool DeviceStreamBuffer::writeBuffered()
{
    const qint64 pending = pptr() - pbase();
    const bool written = pending == 0 || m_device->write(pbase(), pending) == pending;
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return written;
}
