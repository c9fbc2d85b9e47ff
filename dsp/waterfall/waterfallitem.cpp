/*
 * Draws each sound-card spectrum as a 4-row band in one of two off-screen pictures and scrolls by
 * moving their texture nodes, and decides when the owned sampler captures. samplesCollected
 * converts amplitudes to dB, feeds the adaptive statistics, paints the band just above the
 * previous one and swaps pictures when the current one is full. updatePaintNode uploads the
 * current picture on every paint and the older one only after a swap. The start and stop methods
 * keep capture running while either waterfallActive or packetsRead holds.
 */
#include "waterfallitem.h"

#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGSimpleTextureNode>

#include <algorithm>
#include <cmath>
#include <cstring>

WaterfallItem::WaterfallItem(QQuickItem *parent)
    : QQuickItem(parent),
      current(pictureWidth, pictureHeight, QImage::Format_RGB32),
      previous(pictureWidth, pictureHeight, QImage::Format_RGB32)
{
    // Taken from the sampler at once, so setSamplesToWait has a value to compare against and the
    // bin width in samplesCollected is not zero.
    m_samplesToWait = sampler.sampleCount();
    setWidth(pictureWidth);
    setHeight(pictureHeight);
    setVisible(true);
    setFlag(ItemHasContents);
    current.fill(Qt::white);
    previous.fill(Qt::white);
    m_levels.reserve(pictureWidth);
    // The timer only prompts QML to reread minValue and maxValue once a second; it runs between
    // startWaterfall and stopWaterfall.
    refreshTimer.setInterval(refreshIntervalMs);

    // A direct connection calls samplesCollected at the moment of emission, in the emitting
    // thread, so the amplitude array is read before the emitter goes on.
    connect(&sampler, &AudioSampler::samplesCollected, this, &WaterfallItem::samplesCollected,
            Qt::DirectConnection);
    connect(this, &WaterfallItem::samplesToWaitChanged, &sampler,
            &AudioSampler::samplesToWaitChanged);
    connect(this, &WaterfallItem::packetsAreBeingReadSignal, &sampler,
            &AudioSampler::packetsAreBeingReadChangedSlot);
    connect(this, &WaterfallItem::waterfallRunningSignal, &sampler,
            &AudioSampler::waterfallRunningChangedSlot);
    connect(&refreshTimer, &QTimer::timeout, this, &WaterfallItem::maxValueChanged);
    connect(&refreshTimer, &QTimer::timeout, this, &WaterfallItem::minValueChanged);
}

WaterfallItem::~WaterfallItem()
{
    // Out of the scene and deaf to the sampler while its input closes.
    disconnect(&sampler, nullptr, this, nullptr);
    setParentItem(nullptr);
}

void WaterfallItem::setSamplesToWait(int value)
{
    if (value == m_samplesToWait)
        return;
    if (value < 1 || value > widestFftSize) {
        qWarning("Waterfall: a sample count of %d cannot be shown, keeping %d", value,
                 m_samplesToWait);
        return;
    }
    m_samplesToWait = value;
    stopWaterfall();
    // Read before the signal, because the connected sampler slot may stop capture while it
    // re-plans; comparing before and after tells whether this change stopped it.
    const bool captureWasRunning = sampler.isSampling();
    emit samplesToWaitChanged(value);
    if (!captureWasRunning || sampler.isSampling())
        return;
    // The sampler stops capture to re-plan; sound-card packets must not silently stop with it.
    if (packetsRead)
        startCapture(m_deviceIndex);
    emit isStartedChanged();
}

bool WaterfallItem::startCapture(int deviceIndex)
{
    if (!sampler.startSampling(deviceIndex))
        return false;
    // Recorded only after a successful start, so setSamplesToWait restarts capture on a device
    // that has opened before.
    m_deviceIndex = deviceIndex;
    return true;
}

void WaterfallItem::stopCapture()
{
    if (!sampler.isSampling())
        return;
    sampler.stopSampling();
    emit isStartedChanged();
}

bool WaterfallItem::startWaterfall(int deviceIndex)
{
    // When capture already runs for packets, deviceIndex is ignored and the running capture is
    // shared.
    if (!sampler.isSampling()) {
        if (!startCapture(deviceIndex))
            return false;
        emit isStartedChanged();
    }
    waterfallActive = true;
    refreshTimer.start();
    emit isWaterfallActiveChanged();
    emit waterfallRunningSignal(true);
    // Both pictures are wiped, so a new run does not continue the bands of the last one.
    clear();
    return true;
}

bool WaterfallItem::startPackets(int deviceIndex)
{
    // Set even when capture fails to start, so a later capture start serves packets too; the
    // return value tells the caller whether capture runs.
    packetsRead = true;
    bool running = sampler.isSampling();
    if (!running) {
        running = startCapture(deviceIndex);
        emit isStartedChanged();
    }
    emit packetsAreBeingReadSignal(true);
    return running;
}

void WaterfallItem::stopWaterfall()
{
    waterfallActive = false;
    refreshTimer.stop();
    emit isWaterfallActiveChanged();
    emit waterfallRunningSignal(false);
    // Capture stays on while packets are wanted; stopPackets keeps the same rule from the other
    // side.
    if (!packetsRead)
        stopCapture();
    // The means go back to 0 and both signals announce it, so an adaptive range starts afresh on
    // the next run.
    statistics.reset();
    emit minValueChanged();
    emit maxValueChanged();
}

void WaterfallItem::stopPackets()
{
    packetsRead = false;
    emit packetsAreBeingReadSignal(false);
    if (!waterfallActive)
        stopCapture();
}

void WaterfallItem::clear()
{
    current.fill(Qt::white);
    previous.fill(Qt::white);
    // Painting restarts at the bottom row; swapped makes updatePaintNode upload the now-blank
    // older picture too.
    row = current.height();
    swapped = true;
    update();
}

void WaterfallItem::setAdaptiveColoring(bool value)
{
    m_adaptiveColoring = value;
}

int WaterfallItem::colourIndex(float level) const
{
    constexpr int lastIndex = WaterfallColourScale::colourCount - 1;
    // Fixed scale: level times sensitivity times 0.005 times 504; a 40 dB level at sensitivity 1
    // gives 100.8, so index 100.
    if (!m_adaptiveColoring)
        return WaterfallColourScale::indexAt(level * m_sensitivity * 0.005
                                             * WaterfallColourScale::colourCount);
    const float range = maxValue() - minValue();
    // Both means are 0 before any spectrum has been added, so the range is 0 and every bin takes
    // the weakest colour.
    if (range == 0)
        return 0;
    // For example, with means of -80 and -20 dB (range 60), a level of -50 gives 30 * 503 / 60 =
    // 251.5, so index 251; levels outside the means are clamped by indexAt.
    return WaterfallColourScale::indexAt((level - minValue()) * lastIndex / range);
}

void WaterfallItem::samplesCollected(double *amplitudeArray, uint size)
{
    if (size == 0) // nothing to show; a blank band would show stale rows
        return;
    m_levels.resize(size);
    bool finite = true;
    for (std::size_t i = 0; i < size; ++i) {
        // An amplitude of 0 gives -inf and a negative one NaN; such a spectrum is drawn but kept
        // out of the statistics.
        m_levels[i] = static_cast<float>(20 * std::log10(amplitudeArray[i]));
        finite = finite && std::isfinite(m_levels[i]);
    }
    if (m_adaptiveColoring && finite) {
        const auto extremes = std::minmax_element(m_levels.begin(), m_levels.end());
        statistics.add(*extremes.first, *extremes.second);
    }

    // One line of the band, then copied to its other rows.
    const int top = std::max(row - bandHeight, 0);
    auto *line = reinterpret_cast<QRgb *>(current.scanLine(top));
    // Pixels per bin: an FFT size of 1024 gives 8192 / 1024 = 8, so 63 bins fill the 504 columns;
    // bins past the width are dropped and unused columns are left white.
    const int binWidth = m_samplesToWait > 0 ? widestFftSize / m_samplesToWait : 0;
    int column = 0;
    for (std::size_t i = 0; i < size && column < current.width(); ++i) {
        const int end = std::min(column + binWidth, current.width());
        std::fill(line + column, line + end, colours.colour(colourIndex(m_levels[i])));
        column = end;
    }
    std::fill(line + column, line + current.width(), qRgb(255, 255, 255));
    // The finished line is copied to the band's other rows; from row 150 the band covers rows 146
    // to 149.
    for (int y = top + 1; y < row; ++y)
        std::memcpy(current.scanLine(y), line, static_cast<std::size_t>(current.bytesPerLine()));

    row -= bandHeight;
    // Since 150 is not a multiple of 4, the last band runs from row 2 and only rows 0 and 1 are
    // painted; the full picture then becomes the older one, and painting goes on over the other
    // one from the bottom.
    if (row <= 0) {
        std::swap(current, previous);
        row = current.height();
        swapped = true;
    }
    update();
}

QSGNode *WaterfallItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QSGNode *root = oldNode;
    QSGClipNode *clip;
    QSGSimpleTextureNode *currentNode;
    QSGSimpleTextureNode *previousNode;
    // The tree is built once as root, clip, current and previous; the else branch finds the nodes
    // again by that order of appending.
    if (!root) {
        root = new QSGNode;
        clip = new QSGClipNode;
        clip->setIsRectangular(true);
        clip->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4));
        clip->setFlag(QSGNode::OwnsGeometry);
        currentNode = new QSGSimpleTextureNode;
        currentNode->setOwnsTexture(true);
        previousNode = new QSGSimpleTextureNode;
        previousNode->setOwnsTexture(true);
        clip->appendChildNode(currentNode);
        clip->appendChildNode(previousNode);
        root->appendChildNode(clip);
    } else {
        clip = static_cast<QSGClipNode *>(root->firstChild());
        currentNode = static_cast<QSGSimpleTextureNode *>(clip->firstChild());
        previousNode = static_cast<QSGSimpleTextureNode *>(clip->lastChild());
    }

    const QRectF bounds = boundingRect();
    // The clip hides whatever part of the two shifted textures lies outside the item.
    clip->setClipRect(bounds);
    QSGGeometry::updateRectGeometry(clip->geometry(), bounds);
    clip->markDirty(QSGNode::DirtyGeometry);

    // An owning node deletes its previous texture when it is given a new one.
    currentNode->setTexture(window()->createTextureFromImage(current, QQuickWindow::TextureIsOpaque));
    if (!previousNode->texture() || swapped) {
        previousNode->setTexture(
            window()->createTextureFromImage(previous, QQuickWindow::TextureIsOpaque));
        swapped = false;
    }
    // Picture rows to item units, should the item be resized.
    const qreal scale = height() / current.height();
    // The current texture is shifted up by row, so its painted rows start at the top and the older
    // picture follows straight below; for example, with row 100 at scale 1, current is placed at y
    // = -100 and previous at y = 50.
    currentNode->setRect(0, -row * scale, width(), height());
    previousNode->setRect(0, (previous.height() - row) * scale, width(), height());
    return root;
}
