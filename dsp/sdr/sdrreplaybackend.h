#pragma once
// A receiver that plays recorded dongle samples (interleaved unsigned 8-bit I and Q at 250000
// samples/s) through the library's callback, buffer after buffer, as the dongle would deliver
// them: for replaying recordings headless and for testing the SDR receiver without hardware. The
// samples are held in memory or pulled from a source buffer by buffer, so that a recording of
// any length streams.

#include "sdrdevice.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>

class SdrReplayBackend : public SdrBackend
{
public:
    // What reading does once the recording is played.
    enum class AtEnd {
        Finish, // readAsync returns 0, as after a cancel
        Fail,   // readAsync returns -1, as when the dongle is unplugged
        Idle,   // silent buffers follow until cancelAsync, as from a dongle without signal
    };

    // Fills bytes with up to maxBytes dongle bytes; the count filled, 0 at the end. Called in
    // the reading thread.
    using IqSource = std::function<qint64(unsigned char *bytes, qint64 maxBytes)>;

    SdrReplayBackend(const QByteArray &iq, const QStringList &deviceNames, AtEnd atEnd,
                     const QDateTime &startTime);
    SdrReplayBackend(IqSource source, const QStringList &deviceNames, AtEnd atEnd,
                     const QDateTime &startTime);

    // Runs in the reading thread after each buffer's callback has returned.
    void setAfterEachBuffer(std::function<void()> afterEachBuffer);
    // Runs in the reading thread when readAsync returns.
    void setAfterReading(std::function<void()> afterReading);
    void setOpenFails(bool openFails) { m_openFails = openFails; }

    int deviceCount() override;
    QString deviceName(int index) override;
    void usbStrings(int index, QString *manufacturer, QString *product, QString *serial) override;
    std::unique_ptr<SdrDevice> open(int index) override;

    // What the receiver did with the devices (readable from any thread).
    struct Record
    {
        std::atomic<int> opens{0};
        std::atomic<int> closes{0};
        std::atomic<int> openIndex{-1};
        std::atomic<int> buffers{0};
        std::atomic<uint32_t> centerFrequency{0};
        std::atomic<uint32_t> sampleRate{0};
        std::atomic<int> ppmCalls{0};
        std::atomic<int> ppm{0};
    };
    const Record &record() const { return m_record; }

private:
    friend class SdrReplayDevice;

    IqSource m_source;
    QStringList m_deviceNames;
    AtEnd m_atEnd;
    QDateTime m_startTime;
    std::function<void()> m_afterEachBuffer;
    std::function<void()> m_afterReading;
    bool m_openFails = false;
    Record m_record;
};
