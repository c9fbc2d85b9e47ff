/*
 * Plays a byte source through the SdrDevice callback so the SDR receiver runs without a dongle.
 * open returns an SdrReplayDevice that writes each setting into the backend's atomic Record.
 * readAsync pulls buffers from the source until it is empty or cancelled, running the per-buffer
 * hook after each callback. It then ends as AtEnd says and finally runs the after-reading hook.
 * Sample times come from the start time and the fixed SDR rate, not the clock.
 */
#include "sdrreplaybackend.h"

#include "fskdemod.h"

#include <QThread>

#include <algorithm>
#include <vector>

class SdrReplayDevice : public SdrDevice
{
public:
    explicit SdrReplayDevice(SdrReplayBackend *backend) : m_backend(backend) {}
    // Counting closes here lets a test match them against opens.
    ~SdrReplayDevice() override { m_backend->m_record.closes++; }

    SdrReplayDevice(const SdrReplayDevice &) = delete;
    SdrReplayDevice &operator=(const SdrReplayDevice &) = delete;

    int setCenterFrequency(uint32_t frequencyHz) override
    {
        m_backend->m_record.centerFrequency = frequencyHz;
        return 0;
    }
    int setSampleRate(uint32_t samplesPerSecond) override
    {
        m_backend->m_record.sampleRate = samplesPerSecond;
        return 0;
    }
    int setAutomaticGain() override { return 0; }
    int setFrequencyCorrection(int ppm) override
    {
        m_backend->m_record.ppmCalls++;
        m_backend->m_record.ppm = ppm;
        return 0;
    }
    int resetBuffer() override { return 0; }
    // afterReading runs on every way out of play, including cancel and failure.
    int readAsync(ReadCallback callback, void *context, uint32_t bufferLength) override
    {
        const int result = play(callback, context, bufferLength);
        if (m_backend->m_afterReading)
            m_backend->m_afterReading();
        return result;
    }
    int cancelAsync() override
    {
        m_cancelled = true;
        return 0;
    }
    QDateTime sampleTime(int64_t sampleIndex) const override
    {
        // Uses FSK_SDR_SAMPLE_RATE, not the rate passed to setSampleRate. At 250000 samples/s,
        // sample 500000 lands 2000 ms after the start time. Integer division drops fractions of a
        // millisecond.
        return m_backend->m_startTime.addMSecs(sampleIndex * 1000 / FSK_SDR_SAMPLE_RATE);
    }

private:
    int play(ReadCallback callback, void *context, uint32_t bufferLength)
    {
        std::vector<unsigned char> buffer(bufferLength);
        // Cancellation is checked only between buffers, so a cancel from inside the callback takes
        // effect after that buffer.
        while (!m_cancelled) {
            const qint64 length = m_backend->m_source(buffer.data(), bufferLength);
            if (length <= 0)
                break;
            deliver(callback, context, buffer.data(), static_cast<uint32_t>(length));
        }
        // A cancel returns 0 whatever AtEnd says.
        if (m_cancelled)
            return 0;
        switch (m_backend->m_atEnd) {
        case SdrReplayBackend::AtEnd::Finish:
            return 0;
        case SdrReplayBackend::AtEnd::Fail:
            return -1;
        case SdrReplayBackend::AtEnd::Idle:
            break;
        }
        // Zero signal: I and Q both at the middle of their range.
        while (!m_cancelled) {
            // Refilled on each pass because the callback receives a writable pointer into the same
            // buffer.
            std::fill(buffer.begin(), buffer.end(), 128);
            deliver(callback, context, buffer.data(), bufferLength);
            // The 1 ms pause keeps idle playback from spinning while it waits for a cancel.
            QThread::msleep(1);
        }
        return 0;
    }

    void deliver(ReadCallback callback, void *context, unsigned char *buffer, uint32_t length)
    {
        callback(buffer, length, context);
        // The count rises before the hook runs, so the hook already sees this buffer counted.
        m_backend->m_record.buffers++;
        if (m_backend->m_afterEachBuffer)
            m_backend->m_afterEachBuffer();
    }

    SdrReplayBackend *m_backend;
    std::atomic<bool> m_cancelled{false};
};

SdrReplayBackend::SdrReplayBackend(const QByteArray &iq, const QStringList &deviceNames,
                                   AtEnd atEnd, const QDateTime &startTime)
    : SdrReplayBackend(
          [iq, offset = 0](unsigned char *bytes, qint64 maxBytes) mutable -> qint64 {
              // The lambda holds its own copy of the bytes and an offset. Each call copies
              // min(remaining, maxBytes): 1000 bytes read in 512-byte buffers gives 512, then 488,
              // then 0, which ends playback.
              const int length = static_cast<int>(std::min<qint64>(iq.size() - offset, maxBytes));
              std::copy_n(iq.constData() + offset, length, bytes);
              offset += length;
              return length;
          },
          deviceNames, atEnd, startTime)
{
}

SdrReplayBackend::SdrReplayBackend(IqSource source, const QStringList &deviceNames, AtEnd atEnd,
                                   const QDateTime &startTime)
    : m_source(std::move(source)), m_deviceNames(deviceNames), m_atEnd(atEnd),
      m_startTime(startTime)
{
}

void SdrReplayBackend::setAfterEachBuffer(std::function<void()> afterEachBuffer)
{
    m_afterEachBuffer = std::move(afterEachBuffer);
}

void SdrReplayBackend::setAfterReading(std::function<void()> afterReading)
{
    m_afterReading = std::move(afterReading);
}

int SdrReplayBackend::deviceCount()
{
    return m_deviceNames.size();
}

QString SdrReplayBackend::deviceName(int index)
{
    return m_deviceNames.value(index);
}

void SdrReplayBackend::usbStrings(int index, QString *manufacturer, QString *product,
                                  QString *serial)
{
    *manufacturer = QStringLiteral("Replay");
    *product = m_deviceNames.value(index);
    *serial = QString::number(index);
}

std::unique_ptr<SdrDevice> SdrReplayBackend::open(int index)
{
    // An out-of-range index and the openFails switch both give null, as an unopenable dongle
    // would. Neither counts as an open.
    if (m_openFails || index < 0 || index >= m_deviceNames.size())
        return nullptr;
    m_record.opens++;
    m_record.openIndex = index;
    return std::make_unique<SdrReplayDevice>(this);
}
