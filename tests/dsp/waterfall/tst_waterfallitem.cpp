// The waterfall item with its real sampler: the colour scale, how spectra become bands in the two
// pictures, the adaptive and fixed colouring, the capture rules, the frame the scene graph shows
// and, with a private sound server, spectra of real captured sound.

#include "pulseaudioserver.h"
#include "waterfallcolourscale.h"
#include "waterfallitem.h"

#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Infinite positions feed the clamping rows: -inf must land on index 0 and +inf on the top index.
constexpr double inf = std::numeric_limits<double>::infinity();
// The newest band is drawn at the bottom of a picture, so row 149 of a 150-row picture is where a
// single delivered spectrum first shows.
constexpr int lastRow = WaterfallItem::pictureHeight - 1;

// Amplitudes whose levels (20 log10 of the amplitude) are the given decibel values.
std::vector<double> spectrumAt(const std::vector<double> &levelsDb)
{
    // Each level becomes 10^(level/20), so 0 dB gives amplitude 1, 20 dB gives 10, and strongDb
    // (200 dB) gives 1e10.
    std::vector<double> amplitudes;
    for (double level : levelsDb)
        amplitudes.push_back(std::pow(10.0, level / 20));
    return amplitudes;
}

// One spectrum through the sampler's signal, as the sampler delivers it.
void deliver(WaterfallItem &item, std::vector<double> amplitudes)
{
    // The vector is taken by value so braced lists can be passed, and its buffer lives only for
    // this call. The tests read the pictures right after it returns, so they rely on the item
    // handling the emission before the emit returns.
    emit item.audioSampler()->samplesCollected(amplitudes.data(), uint(amplitudes.size()));
}

// In fixed colouring with sensitivity 1, 0 dB is index 0 and 200 dB (index 504) beyond the top.
constexpr double strongDb = 200;

// A spectrum of bins that all have the same level. With 504 bins at 8192 samples it colours every
// column of a band alike.
std::vector<double> uniform(int bins, double levelDb)
{
    return spectrumAt(std::vector<double>(std::size_t(bins), levelDb));
}

// Compares every pixel of the row with opaque white, the colour of a picture that has not been
// drawn on yet.
bool isWhite(const QImage &picture, int row)
{
    for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixel(x, row) != qRgb(255, 255, 255))
            return false;
    }
    return true;
}

// Like isWhite but for any colour, so a whole band row can be checked against one scale colour.
bool rowIs(const QImage &picture, int row, QRgb colour)
{
    for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixel(x, row) != colour)
            return false;
    }
    return true;
}

// A pure tone as 16-bit samples.
std::vector<std::int16_t> tone(double frequencyHz, double amplitude, int count)
{
    // The sample rate is fixed at 44100 Hz in the phase step. An amplitude up to 32767 stays
    // inside int16 after lround.
    std::vector<std::int16_t> samples(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        samples[std::size_t(i)] =
            std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequencyHz * i / 44100)));
    return samples;
}

} // namespace

// The fixture keeps one private sound server for the whole run and a colour scale of its own. The
// scale's colours are the reference that the item's pixels are compared with.
class WaterfallItemTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PulseAudioServer> pulse;
    // This scale is built apart from any item, so equal pixels mean the item colours with the same
    // scale.
    WaterfallColourScale scale;

    QRgb blue() const { return scale.colour(0); }
    // The top index is colourCount - 1, which the stop rows put at 503.
    QRgb red() const { return scale.colour(WaterfallColourScale::colourCount - 1); }

    // An item in fixed colouring with one bin per pixel: a level's colour is easy to name.
    static void useFixedColouring(WaterfallItem &item)
    {
        item.setAdaptiveColoring(false);
        // With 8192 samples the spectrum has 504 bins, one per column of the 504-pixel picture, as
        // the binsFillTheWidth rows show.
        item.setSamplesToWait(8192);
    }

private slots:
    void initTestCase()
    {
        // Before anything lists audio devices.
        pulse = std::make_unique<PulseAudioServer>();
    }
    void cleanupTestCase() { pulse.reset(); }

    // The rows sit at multiples of 72, which is 504 / 7, so the eight stops split the scale into
    // seven equal steps from blue to red.
    void colourScaleRunsThroughItsStops_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0: blue") << 0 << QColor(0, 0, 255);
        QTest::newRow("1/7") << 72 << QColor(0, 128, 255);
        QTest::newRow("2/7") << 144 << QColor(0, 255, 255);
        QTest::newRow("3/7") << 216 << QColor(0, 255, 128);
        QTest::newRow("4/7") << 288 << QColor(0, 255, 0);
        QTest::newRow("5/7") << 360 << QColor(255, 255, 0);
        QTest::newRow("6/7") << 432 << QColor(255, 128, 0);
        QTest::newRow("503: red") << 503 << QColor(255, 0, 0);
    }
    void colourScaleRunsThroughItsStops()
    {
        QFETCH(int, index);
        QFETCH(QColor, colour);
        const QColor read = QColor::fromRgba(scale.colour(index));
        QCOMPARE(read.alpha(), 255);
        // Each pixel is sampled from the gradient half a pixel past its stop.
        constexpr int tolerance = 3;
        QVERIFY2(std::abs(read.red() - colour.red()) <= tolerance
                     && std::abs(read.green() - colour.green()) <= tolerance
                     && std::abs(read.blue() - colour.blue()) <= tolerance,
                 qPrintable(read.name()));
    }

    // Positions are clamped to 0..503 and then truncated, not rounded: 227.556 gives 227, 503.99
    // gives 503, and NaN falls to 0 like a value below the range.
    void colourIndexIsClampedBeforeConversion_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("index");
        QTest::newRow("-inf") << -inf << 0;
        QTest::newRow("NaN") << std::nan("") << 0;
        QTest::newRow("below 0") << -0.5 << 0;
        QTest::newRow("truncated") << 227.556 << 227;
        QTest::newRow("just below the top") << 503.99 << 503;
        QTest::newRow("at 504") << 504.0 << 503;
        QTest::newRow("far above") << 1e12 << 503;
        QTest::newRow("+inf") << inf << 503;
    }
    void colourIndexIsClampedBeforeConversion()
    {
        QFETCH(double, position);
        QFETCH(int, index);
        QCOMPARE(WaterfallColourScale::indexAt(position), index);
    }

    // A fresh item is already the 504 × 150 size of its pictures. nextRow 150 means no band has
    // been drawn, so the first band goes just above row 150.
    void startsWhiteWithTheSamplersSize()
    {
        WaterfallItem item;
        QCOMPARE(item.width(), 504.0);
        QCOMPARE(item.height(), 150.0);
        QCOMPARE(item.samplesToWait(), 4096);
        QCOMPARE(item.currentPicture().size(), QSize(504, 150));
        QCOMPARE(item.previousPicture().size(), QSize(504, 150));
        QCOMPARE(item.nextRow(), 150);
        QVERIFY(isWhite(item.currentPicture(), 0) && isWhite(item.previousPicture(), lastRow));
        QVERIFY(item.adaptiveColoring());
        QVERIFY(!item.isStarted() && !item.isWaterfallActive());
    }

    // Each row keeps bins × binWidth at 504. For example, 2048 samples give 126 bins, each drawn 4
    // columns wide.
    void binsFillTheWidth_data()
    {
        QTest::addColumn<int>("fftSize");
        QTest::addColumn<int>("bins");
        QTest::addColumn<int>("binWidth");
        QTest::newRow("1024") << 1024 << 63 << 8;
        QTest::newRow("2048") << 2048 << 126 << 4;
        QTest::newRow("4096") << 4096 << 252 << 2;
        QTest::newRow("8192") << 8192 << 504 << 1;
    }
    void binsFillTheWidth()
    {
        QFETCH(int, fftSize);
        QFETCH(int, bins);
        QFETCH(int, binWidth);
        WaterfallItem item;
        useFixedColouring(item);
        item.setSamplesToWait(fftSize);
        std::vector<double> levels;
        for (int i = 0; i < bins; ++i)
            levels.push_back(i % 2 ? strongDb : 0);
        deliver(item, spectrumAt(levels));

        const QImage &picture = item.currentPicture();
        for (int x = 0; x < 504; ++x)
            QCOMPARE(picture.pixel(x, lastRow), (x / binWidth) % 2 ? red() : blue());
        // A band is four rows high: rows 146 to 149 must match, and row 145, above the band, must
        // stay white.
        for (int y = 146; y < lastRow; ++y)
            QCOMPARE(picture.copy(0, y, 504, 1), picture.copy(0, lastRow, 504, 1));
        QVERIFY(isWhite(picture, 145));
    }

    void bandsClimbThePictureAndThePicturesTakeTurns()
    {
        WaterfallItem item;
        useFixedColouring(item);
        // Each band moves nextRow up by four: after band k it is 150 − 4k, so after 37 bands it is
        // 2 and rows 2 to 149 are filled.
        for (int band = 1; band <= 37; ++band) {
            deliver(item, uniform(504, 0));
            QCOMPARE(item.nextRow(), 150 - 4 * band);
        }
        QVERIFY(rowIs(item.currentPicture(), 2, blue()));
        QVERIFY(isWhite(item.currentPicture(), 1));

        // The 38th band has only rows 0 and 1 left; then the pictures change roles.
        deliver(item, uniform(504, strongDb));
        QCOMPARE(item.nextRow(), 150);
        // After the exchange the filled picture becomes the previous one: the 38th, red band is in
        // its top two rows above the 37 blue bands.
        const QImage &full = item.previousPicture();
        QVERIFY(rowIs(full, 0, red()) && rowIs(full, 1, red()));
        QVERIFY(rowIs(full, 2, blue()) && rowIs(full, lastRow, blue()));
        QVERIFY(isWhite(item.currentPicture(), lastRow));

        // The new current picture starts again from the bottom, so the next band takes rows 146 to
        // 149.
        deliver(item, uniform(504, strongDb));
        QCOMPARE(item.nextRow(), 146);
        QVERIFY(rowIs(item.currentPicture(), 146, red()) && rowIs(item.currentPicture(), lastRow, red()));
        QVERIFY(isWhite(item.currentPicture(), 145));
    }

    void clearWhitensBothPictures()
    {
        WaterfallItem item;
        useFixedColouring(item);
        // Forty bands pass one exchange, so both pictures hold colour before clear is called.
        for (int band = 0; band < 40; ++band)
            deliver(item, uniform(504, strongDb));
        item.clear();
        QCOMPARE(item.nextRow(), 150);
        for (int y = 0; y < 150; ++y)
            QVERIFY(isWhite(item.currentPicture(), y) && isWhite(item.previousPicture(), y));
    }

    void fixedColouringScalesBySensitivity_data()
    {
        QTest::addColumn<double>("levelDb");
        QTest::addColumn<float>("sensitivity");
        QTest::addColumn<int>("index");
        // In fixed colouring the index is level × sensitivity × 2.52 (504 / 200 dB). So 90.3 ×
        // 2.52 = 227.556 → 227, twice that is 455.11 → 455, −10 dB clamps to 0, and 250 dB gives
        // 630, which clamps to 503.
        QTest::newRow("full-scale sine") << 90.3 << 1.0f << 227;
        QTest::newRow("twice as sensitive") << 90.3 << 2.0f << 455;
        QTest::newRow("no sensitivity") << 90.3 << 0.0f << 0;
        QTest::newRow("below 0 dB") << -10.0 << 1.0f << 0;
        QTest::newRow("beyond the top") << 250.0 << 1.0f << 503;
    }
    void fixedColouringScalesBySensitivity()
    {
        QFETCH(double, levelDb);
        QFETCH(float, sensitivity);
        QFETCH(int, index);
        WaterfallItem item;
        useFixedColouring(item);
        item.setSensitivity(sensitivity);
        // A one-bin spectrum colours only column 0, because at 8192 samples each bin is one column
        // wide.
        deliver(item, spectrumAt({levelDb}));
        QCOMPARE(item.currentPicture().pixel(0, lastRow), scale.colour(index));
        // A short spectrum leaves the rest of its band white.
        QCOMPARE(item.currentPicture().pixel(1, lastRow), qRgb(255, 255, 255));
    }

    void adaptiveColouringSpansTheMeanExtremes()
    {
        WaterfallItem item;
        item.setSamplesToWait(8192);
        // After one spectrum the extremes are that spectrum's own minimum and maximum. A level
        // maps to (level − min) × 503 / (max − min).
        deliver(item, spectrumAt({10, 30, 50}));
        QCOMPARE(item.minValue(), 10.0f);
        QCOMPARE(item.maxValue(), 50.0f);
        const QImage &picture = item.currentPicture();
        QCOMPARE(picture.pixel(0, lastRow), scale.colour(0));
        QCOMPARE(picture.pixel(1, lastRow), scale.colour(251)); // (30 - 10) * 503 / 40 = 251.5
        // The top level maps to index 503. The check accepts any full red with green at most 2,
        // not one exact pixel value.
        QVERIFY(qRed(picture.pixel(2, lastRow)) == 255 && qGreen(picture.pixel(2, lastRow)) <= 2);
    }

    void zeroAmplitudeLeavesTheStatisticsButIsDrawn()
    {
        WaterfallItem item;
        item.setSamplesToWait(8192);
        deliver(item, spectrumAt({10, 50}));
        // The zero amplitude gives a level of minus infinity. This whole spectrum leaves the
        // extremes at 10 and 50, since counting its 70 dB maximum would raise the mean. It is
        // still drawn against 10..50: the zero is index 0, and 70 dB clamps to red.
        deliver(item, {0.0, std::pow(10.0, 70.0 / 20)});
        QCOMPARE(item.minValue(), 10.0f);
        QCOMPARE(item.maxValue(), 50.0f);
        // Two bands have been drawn, so the second one occupies rows 142 to 145, where row 145 is
        // read.
        QCOMPARE(item.nextRow(), 142);
        QCOMPARE(item.currentPicture().pixel(0, 145), scale.colour(0));
        QCOMPARE(item.currentPicture().pixel(1, 145), red());
    }

    void equalExtremesDrawIndexZero()
    {
        WaterfallItem item;
        item.setSamplesToWait(8192);
        // With min equal to max the range is zero; every level must then be drawn as index 0
        // rather than divided by that zero range.
        deliver(item, uniform(3, 40));
        QCOMPARE(item.minValue(), item.maxValue());
        for (int x = 0; x < 3; ++x)
            QCOMPARE(item.currentPicture().pixel(x, lastRow), scale.colour(0));
    }

    void statisticsFollowTheLast30Spectra()
    {
        WaterfallItem item;
        // Spectrum i has its minimum at i dB and its maximum at i + 40 dB.
        for (int i = 1; i <= 30; ++i)
            deliver(item, spectrumAt({double(i), i + 40.0, i + 20.0}));
        // The minima 1 to 30 average to 15.5 and the maxima 41 to 70 average to 55.5. A 31st
        // spectrum drops the first from the mean.
        QCOMPARE(item.minValue(), 15.5f);
        QCOMPARE(item.maxValue(), 55.5f);
        deliver(item, spectrumAt({31.0, 71.0}));
        QCOMPARE(item.minValue(), 16.5f); // the mean of spectra 2 to 31
        QCOMPARE(item.maxValue(), 56.5f);

        // Stopping the waterfall empties the history: the extremes read 0, and the next spectrum
        // alone sets them to 5 and 25.
        item.stopWaterfall();
        QCOMPARE(item.minValue(), 0.0f);
        QCOMPARE(item.maxValue(), 0.0f);
        deliver(item, spectrumAt({5.0, 25.0}));
        QCOMPARE(item.minValue(), 5.0f);
        QCOMPARE(item.maxValue(), 25.0f);
    }

    void sampleCountChangesOnlyOnANewValue()
    {
        WaterfallItem item;
        QSignalSpy sizes(&item, &WaterfallItem::samplesToWaitChanged);
        QSignalSpy active(&item, &WaterfallItem::isWaterfallActiveChanged);
        // 4096 is already the value, so neither signal may fire.
        item.setSamplesToWait(4096);
        QCOMPARE(sizes.count(), 0);
        QCOMPARE(active.count(), 0);

        item.setSamplesToWait(1024);
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(sizes.first().first().toInt(), 1024);
        QCOMPARE(active.count(), 1); // stopWaterfall
        QCOMPARE(item.audioSampler()->sampleCount(), 1024);
    }

    void sampleCountsItCannotShowAreRefused_data()
    {
        QTest::addColumn<int>("value");
        // 16384 samples would give 1008 bins for 504 columns, less than one column per bin. Each
        // refused value leaves the item and its sampler at 4096 and emits no change.
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -4096;
        QTest::newRow("finer than a pixel") << 16384;
    }
    void sampleCountsItCannotShowAreRefused()
    {
        QFETCH(int, value);
        WaterfallItem item;
        QSignalSpy sizes(&item, &WaterfallItem::samplesToWaitChanged);
        // The warning is expected output; matching it also keeps it from failing the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sample count .* cannot be shown"));
        item.setSamplesToWait(value);
        QCOMPARE(item.samplesToWait(), 4096);
        QCOMPARE(item.audioSampler()->sampleCount(), 4096);
        QCOMPARE(sizes.count(), 0);
    }

    void failedStartsChangeOnlyWhatTheyMust()
    {
        WaterfallItem item;
        QSignalSpy started(&item, &WaterfallItem::isStartedChanged);
        QSignalSpy active(&item, &WaterfallItem::isWaterfallActiveChanged);
        QSignalSpy running(&item, &WaterfallItem::waterfallRunningSignal);
        QSignalSpy packets(&item, &WaterfallItem::packetsAreBeingReadSignal);
        // Device index 10000 is taken as one the sound server does not have, so both starts must
        // fail.
        const int noSuchDevice = 10000;

        QVERIFY(!item.startWaterfall(noSuchDevice));
        // A failed waterfall start must emit none of the three signals and leave the waterfall
        // inactive.
        QCOMPARE(started.count() + active.count() + running.count(), 0);
        QVERIFY(!item.isWaterfallActive());

        // Packets stay wanted; the failed start is reported by the result only.
        QVERIFY(!item.startPackets(noSuchDevice));
        QCOMPARE(started.count(), 1);
        QCOMPARE(packets.count(), 1);
        QCOMPARE(packets.last().first().toBool(), true);
        QVERIFY(!item.isStarted());

        // Stopping packets announces false; isStartedChanged does not fire again, since capture
        // was not running.
        item.stopPackets();
        QCOMPARE(packets.last().first().toBool(), false);
        QCOMPARE(started.count(), 1); // nothing was running
    }

    void theFrameShowsTheNewestBandOnTop()
    {
        QQuickWindow window;
        // The window is the item's own size, so window pixels map one to one onto picture pixels.
        window.resize(504, 150);
        WaterfallItem item(window.contentItem());
        useFixedColouring(item);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Each grab asks for a new frame and waits for it to be swapped before taking the screen
        // image. The image is converted to RGB32 so pixels compare with opaque qRgb values.
        const auto frame = [&window]() {
            QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
            window.update();
            // QVERIFY returns from the function it is in on failure, which a lambda returning
            // QImage cannot do, so it sits in a void lambda of its own.
            [&swapped] { QVERIFY(swapped.wait()); }();
            return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        QCOMPARE(frame().pixel(10, 10), qRgb(255, 255, 255));

        deliver(item, uniform(504, strongDb));
        deliver(item, uniform(504, 0));
        QImage shot = frame();
        // The newest band (blue) is at the top in rows 0 to 3, the older red band in rows 4 to 7,
        // and undrawn white starts at row 8.
        QCOMPARE(shot.pixel(100, 0), blue());
        QCOMPARE(shot.pixel(100, 3), blue());
        QCOMPARE(shot.pixel(100, 4), red());
        QCOMPARE(shot.pixel(100, 7), red());
        QCOMPARE(shot.pixel(100, 8), qRgb(255, 255, 255));

        // Across an exchange: 38 red bands fill the first picture, the 39th band is blue.
        item.clear();
        for (int band = 0; band < 38; ++band)
            deliver(item, uniform(504, strongDb));
        deliver(item, uniform(504, 0));
        shot = frame();
        // The 39th band is the only one in the new current picture and is shown in rows 0 to 3.
        for (int y : {0, 3})
            QCOMPARE(shot.pixel(300, y), blue());
        // Below it, the previous picture follows from its row 0, so window row 4 shows its 38th
        // band and row 149 shows its row 145.
        for (int y : {4, 5, 6, 149})
            QCOMPARE(shot.pixel(300, y), red());
    }

    void captureRunsWhileEitherUseWantsIt()
    {
        // These tests need the private server's pipe source; without it they are skipped with the
        // server's reported problem.
        const int source = PulseAudioServer::inputIndex(QStringLiteral("pipein"));
        if (!pulse->problem().isEmpty() || source < 0)
            QSKIP(qPrintable("no sound server: " + pulse->problem()));
        WaterfallItem item;
        QSignalSpy started(&item, &WaterfallItem::isStartedChanged);

        QVERIFY(item.startWaterfall(source));
        QVERIFY(item.isStarted() && item.isWaterfallActive());
        // isStartedChanged fires once for the first use that starts capture; a second use joining
        // it changes nothing.
        QCOMPARE(started.count(), 1);
        QVERIFY(item.startPackets(source));
        QCOMPARE(started.count(), 1);
        item.stopWaterfall();
        QVERIFY(item.isStarted()); // packets still wanted

        // A new FFT size makes the sampler stop; packets keep coming from the same device.
        item.setSamplesToWait(2048);
        QVERIFY(item.isStarted());
        QCOMPARE(item.audioSampler()->sampleCount(), 2048);

        started.clear();
        item.stopPackets();
        QVERIFY(!item.isStarted());
        QCOMPARE(started.count(), 1);

        // Without packets wanted, a new FFT size stops the waterfall and capture.
        QVERIFY(item.startWaterfall(source));
        item.setSamplesToWait(4096);
        QVERIFY(!item.isWaterfallActive());
        QVERIFY(!item.isStarted());
    }

    void capturedToneIsDrawnWhereItsBinIs()
    {
        const int source = PulseAudioServer::inputIndex(QStringLiteral("pipein"));
        if (!pulse->problem().isEmpty() || source < 0)
            QSKIP(qPrintable("no sound server: " + pulse->problem()));
        WaterfallItem item;
        // maxValueChanged is spied on to see the extremes re-announced while the waterfall runs.
        QSignalSpy refreshed(&item, &WaterfallItem::maxValueChanged);
        QVERIFY(item.startWaterfall(source));
        // 1000 Hz lies in bin 93 of 4096 at 44100 Hz, the 66th bin shown: columns 130 and 131.
        QVERIFY(pulse->playThroughPipeSource(tone(1000, 10000, 3 * 4096)));
        // nextRow below 150 shows that a band was drawn, so the bottom row holds a real spectrum.
        QTRY_VERIFY(item.nextRow() < 150);
        const QRgb strongest = item.currentPicture().pixel(130, lastRow);
        QVERIFY2(qRed(strongest) == 255 && qGreen(strongest) <= 2, qPrintable(QColor(strongest).name()));
        QCOMPARE(item.currentPicture().pixel(131, lastRow), strongest);
        // Column 20 is far from the tone's columns, so a weak level must show on the blue side of
        // the scale.
        QVERIFY(qBlue(item.currentPicture().pixel(20, lastRow)) > 128); // far from the tone
        // While the waterfall runs, the extremes are re-announced for the colour bar.
        QVERIFY(refreshed.wait(5 * WaterfallItem::refreshIntervalMs));
        QVERIFY(item.maxValue() > item.minValue());
        item.stopWaterfall();
    }
};

// QTEST_MAIN supplies main and the application object that the window and sound tests need.
QTEST_MAIN(WaterfallItemTest)

#include "tst_waterfallitem.moc"
