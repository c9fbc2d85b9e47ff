#pragma once

#include <streambuf>
#include <vector>

class QIODevice;

// Lets the plain C++ dumps write through a std::ostream into a Qt device (the ".satfile" being
// saved). A failed device write makes the stream fail; the device keeps the error.
class DeviceStreamBuffer : public std::streambuf
{
public:
    explicit DeviceStreamBuffer(QIODevice *device);
    ~DeviceStreamBuffer() override;

    DeviceStreamBuffer(const DeviceStreamBuffer &) = delete;
    DeviceStreamBuffer &operator=(const DeviceStreamBuffer &) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeBuffered();

    QIODevice *m_device;
    std::vector<char> m_buffer;
};
