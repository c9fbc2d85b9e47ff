/*
 * Adapts librtlsdr to the SdrBackend and SdrDevice interfaces. The backend lists dongles by index
 * and opens one, wrapping the library handle in an RtlSdrDevice that passes each call through and
 * returns the library's status unchanged. The device owns the handle and closes it when destroyed,
 * so whoever holds the unique_ptr from open decides when the dongle is released.
 */
#include "rtlsdrbackend.h"

#include <rtl-sdr.h>

namespace {

// Copying is deleted because two copies would close the same handle twice.
class RtlSdrDevice : public SdrDevice
{
public:
    explicit RtlSdrDevice(rtlsdr_dev_t *device) : m_device(device) {}
    ~RtlSdrDevice() override { rtlsdr_close(m_device); }

    RtlSdrDevice(const RtlSdrDevice &) = delete;
    RtlSdrDevice &operator=(const RtlSdrDevice &) = delete;

    int setCenterFrequency(uint32_t frequencyHz) override
    {
        return rtlsdr_set_center_freq(m_device, frequencyHz);
    }
    int setSampleRate(uint32_t samplesPerSecond) override
    {
        return rtlsdr_set_sample_rate(m_device, samplesPerSecond);
    }
    // Gain mode 0 selects the tuner's automatic gain, so no manual gain value is ever set.
    int setAutomaticGain() override { return rtlsdr_set_tuner_gain_mode(m_device, 0); }
    int setFrequencyCorrection(int ppm) override
    {
        return rtlsdr_set_freq_correction(m_device, ppm);
    }
    int resetBuffer() override { return rtlsdr_reset_buffer(m_device); }
    int readAsync(ReadCallback callback, void *context, uint32_t bufferLength) override
    {
        // The 0 passed as the buffer count lets librtlsdr use its default number of buffers.
        return rtlsdr_read_async(m_device, callback, context, 0, bufferLength);
    }
    int cancelAsync() override { return rtlsdr_cancel_async(m_device); }
    // The callback runs as the samples arrive.
    QDateTime sampleTime(int64_t) const override { return QDateTime::currentDateTimeUtc(); }

private:
    rtlsdr_dev_t *m_device;
};

} // namespace

int RtlSdrBackend::deviceCount()
{
    return static_cast<int>(rtlsdr_get_device_count());
}

QString RtlSdrBackend::deviceName(int index)
{
    const char *name = rtlsdr_get_device_name(static_cast<uint32_t>(index));
    return name ? QString::fromUtf8(name) : QString();
}

void RtlSdrBackend::usbStrings(int index, QString *manufacturer, QString *product, QString *serial)
{
    // The buffers are zero-filled, so a query that writes nothing yields empty strings.
    char m[256] = {};
    char p[256] = {};
    char s[256] = {};
    rtlsdr_get_device_usb_strings(static_cast<uint32_t>(index), m, p, s);
    *manufacturer = QString::fromUtf8(m);
    *product = QString::fromUtf8(p);
    *serial = QString::fromUtf8(s);
}

std::unique_ptr<SdrDevice> RtlSdrBackend::open(int index)
{
    rtlsdr_dev_t *device = nullptr;
    // Both the status and the handle are checked, so a failed open never produces a device that
    // would close a null handle.
    if (rtlsdr_open(&device, static_cast<uint32_t>(index)) < 0 || !device)
        return nullptr;
    return std::make_unique<RtlSdrDevice>(device);
}
