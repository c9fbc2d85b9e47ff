#pragma once
// The thin layer under SDRWorker: the few rtl-sdr library calls the receiver makes. RtlSdrBackend
// calls the real library; SdrReplayBackend plays recorded samples through the same callback.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

// An open receiver. Destroying it closes it.
class SdrDevice
{
public:
    // The library's sample callback: interleaved unsigned 8-bit I and Q bytes.
    using ReadCallback = void (*)(unsigned char *buffer, uint32_t length, void *context);

    virtual ~SdrDevice() = default;

    // Each returns the library's status: negative on failure.
    virtual int setCenterFrequency(uint32_t frequencyHz) = 0;
    virtual int setSampleRate(uint32_t samplesPerSecond) = 0;
    virtual int setAutomaticGain() = 0;
    virtual int setFrequencyCorrection(int ppm) = 0;
    virtual int resetBuffer() = 0;
    // Blocks, calling callback once per buffer, until cancelAsync; then non-negative. Negative
    // when reading fails (the dongle was unplugged).
    virtual int readAsync(ReadCallback callback, void *context, uint32_t bufferLength) = 0;
    // Makes readAsync return; may be called from inside the callback.
    virtual int cancelAsync() = 0;

    // Reception time of the sample with this index, counted from the start of readAsync.
    virtual QDateTime sampleTime(int64_t sampleIndex) const = 0;
};

// The attached receivers. Device count and names may be asked from any thread.
class SdrBackend
{
public:
    virtual ~SdrBackend() = default;

    virtual int deviceCount() = 0;
    // Empty when the library gives no name.
    virtual QString deviceName(int index) = 0;
    // Manufacturer, product and serial, as printed by the device search.
    virtual void usbStrings(int index, QString *manufacturer, QString *product,
                            QString *serial) = 0;
    // Null when the device cannot be opened.
    virtual std::unique_ptr<SdrDevice> open(int index) = 0;
};
