#pragma once

#include "audiosampler.h"
#include "waterfallcolourscale.h"
#include "waterfallstatistics.h"

#include <QImage>
#include <QQuickItem>
#include <QTimer>

#include <vector>

// The sound-card spectrum as a scrolling waterfall (QML type "Waterfall" of "gs.station" 1.0):
// every spectrum of the owned AudioSampler becomes a band 4 pixels tall at the top of the item,
// older bands moving down. Two fixed 504 x 150 pictures are painted in turn and only their
// texture nodes move, so scrolling copies no pixels.
//
// The item also decides when sound-card capture runs: while the waterfall is shown or sound-card
// packets are wanted. GUI thread only; it does not demodulate (the start-up graph wires the
// sampler's raw blocks to the demodulator thread). Once capture has run, deleting the item runs
// the event loop (Qt's PulseAudio input does as it is destroyed), so delete it while the objects
// around it are whole, not amid the destruction of its window.
class WaterfallItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool isStarted READ isStarted NOTIFY isStartedChanged)
    Q_PROPERTY(bool isWaterfallActive READ isWaterfallActive NOTIFY isWaterfallActiveChanged)
    Q_PROPERTY(float sensitivity READ sensitivity WRITE setSensitivity)
    Q_PROPERTY(int samplesToWait READ samplesToWait WRITE setSamplesToWait NOTIFY
                   samplesToWaitChanged)
    Q_PROPERTY(float minValue READ minValue NOTIFY minValueChanged)
    Q_PROPERTY(float maxValue READ maxValue NOTIFY maxValueChanged)
    Q_PROPERTY(bool adaptiveColoring READ adaptiveColoring)
public:
    static constexpr int pictureWidth = WaterfallColourScale::colourCount;
    static constexpr int pictureHeight = 150;
    static constexpr int bandHeight = 4;
    static constexpr int widestFftSize = 8192; // one bin per pixel
    static constexpr int refreshIntervalMs = 1000;

    explicit WaterfallItem(QQuickItem *parent = nullptr);
    ~WaterfallItem() override;

    AudioSampler *audioSampler() { return &sampler; }

    bool isStarted() const { return sampler.isSampling(); }
    bool isWaterfallActive() const { return waterfallActive; }
    float sensitivity() const { return m_sensitivity; }
    void setSensitivity(float value) { m_sensitivity = value; }
    int samplesToWait() const { return m_samplesToWait; }
    // A new FFT size stops the waterfall and makes the sampler re-plan (which stops capture);
    // capture comes back at once when sound-card packets are wanted. Sizes outside 1 .. 8192
    // (less than a pixel per bin) are refused with a warning.
    void setSamplesToWait(int value);
    float minValue() const { return statistics.minValue(); }
    float maxValue() const { return statistics.maxValue(); }
    bool adaptiveColoring() const { return m_adaptiveColoring; }

    // The picture being painted (its newest band ends at nextRow()), and the older one.
    const QImage &currentPicture() const { return current; }
    const QImage &previousPicture() const { return previous; }
    int nextRow() const { return row; }

    // Starts capture on deviceIndex if needed; false (nothing changed) when that fails.
    Q_INVOKABLE bool startWaterfall(int deviceIndex);
    // Marks packets as wanted and starts capture if needed; whether capture runs.
    Q_INVOKABLE bool startPackets(int deviceIndex);
    Q_INVOKABLE void stopWaterfall();
    Q_INVOKABLE void stopPackets();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void setAdaptiveColoring(bool value);

signals:
    void isStartedChanged();
    void isWaterfallActiveChanged();
    void samplesToWaitChanged(int value);
    void minValueChanged();
    void maxValueChanged();
    void packetsAreBeingReadSignal(bool value);
    void waterfallRunningSignal(bool value);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private slots:
    void samplesCollected(double *amplitudeArray, uint size);

private:
    bool startCapture(int deviceIndex);
    void stopCapture();
    int colourIndex(float level) const;

    QImage current;
    QImage previous;
    int row = pictureHeight;
    bool swapped = false;
    WaterfallColourScale colours;
    int m_samplesToWait = 0; // the sampler's, set once it exists
    float m_sensitivity = 1.0f;
    bool m_adaptiveColoring = true;
    WaterfallStatistics statistics;
    std::vector<float> m_levels; // of the spectrum being drawn, dB
    bool packetsRead = false;
    bool waterfallActive = false;
    int m_deviceIndex = -1; // of the last successful capture start
    QTimer refreshTimer;
    // Last, so that it goes first: its input runs the event loop as it closes, which may paint
    // this item or read its properties.
    AudioSampler sampler;
};
