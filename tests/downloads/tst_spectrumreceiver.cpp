// Spectrum measurements from live packets and from downloaded files: the CSV, the chart window
// and the PNG, with missing parts, cut-short measurements, two measurements interleaved and a
// repeated last part.

#include "chartwindow.h"
#include "downlinkfiles.h"
#include "downloadtypes.h"
#include "messagecapture.h"
#include "spectrumreceiver.h"

#include "downlinkpackets.h"

#include <QChart>
#include <QLineSeries>
#include <QtTest>

#include <ctime>

using QtCharts::QChart;
using QtCharts::QLineSeries;

namespace {

// Comments below rely on this being 05:06:07 UTC, which the TZ setting turns into 06:06:07 local
// time.
constexpr uint32_t measuredAt = 1614834367; // 2021-03-04T05:06:07Z

// A live measurement of 672 points (three parts): point k has the amplitude byte
// ((k % 100) + 1) << 1, that is (k % 100) - 130 dBm, never the -131 dBm of a missing part.
TxSpectrum measurement(uint16_t id = 42, uint32_t timestamp = measuredAt)
{
    TxSpectrum spectrum;
    spectrum.timestamp = timestamp;
    spectrum.startFrequencyHz = 460000000;
    spectrum.stepSizeHz = 9600;
    spectrum.rbw = 8;
    spectrum.measurementId = id;
    for (int k = 0; k < 672; ++k)
        spectrum.amplitudes.push_back(static_cast<uint8_t>((k % 100 + 1) << 1));
    return spectrum;
}

QList<t1obc::SpectrumPacket> parts(const TxSpectrum &spectrum)
{
    std::string error;
    QList<t1obc::SpectrumPacket> packets;
    for (const std::vector<uint8_t> &bytes : txSpectrumPackets(spectrum, &error))
        packets << t1obc::SpectrumPacket::fromBytes(QByteArray(
            reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size())));
    return packets;
}

QStringList csvLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // A file without a final line feed gives a single line that matches no expected content, so
    // such a file always fails a comparison.
    if (!text.endsWith('\n'))
        return {QStringLiteral("no final line feed")};
    // Dropping the last line feed before splitting keeps an empty element off the end of the list.
    return QString::fromLatin1(text.chopped(1)).split(QLatin1Char('\n'));
}

// The point lines after the four header lines.
QStringList pointLines(const QString &path)
{
    return csvLines(path).mid(4);
}

int linesEndingIn(const QStringList &lines, const QString &end)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.endsWith(end);
    return n;
}

// A PNG of the window's size with a light background and dark lines and text on it.
void checkChartPicture(const QString &path)
{
    QImage image(path);
    QCOMPARE(image.size(), QSize(800, 600));
    int dark = 0;
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            dark += grey < 64;
            light += grey > 192;
        }
    }
    // 800 × 600 = 480000 pixels. At least 2000 must be dark, for lines and text, and more than
    // 240000 light, for the background.
    QVERIFY2(dark > 2000, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    QVERIFY(light > image.width() * image.height() / 2);
}

// A receiver writing into a temporary folder for TARN-1, with what it saved. Headless, it
// shows no window (the offscreen platform warns about every window shown).
struct Station
{
    QTemporaryDir folder;
    // Declared after folder, so the path exists when the receiver is built. The spy is declared
    // next so that it follows an already-built receiver.
    SpectrumReceiver receiver{folder.path() + QLatin1Char('/')};
    QSignalSpy saved{&receiver, &SpectrumReceiver::spectrumSaved};

    explicit Station(bool headless = false)
    {
        receiver.changePrefix(QStringLiteral("tarn1"));
        receiver.changeSatelliteName(QStringLiteral("TARN-1"));
        if (headless)
            receiver.keepChartWindowHidden();
    }

    void receive(const QList<t1obc::SpectrumPacket> &packets, const QList<int> &indices)
    {
        for (const int index : indices)
            receiver.newSpectrumPacket(packets.at(index));
    }

    QString csv(int save = -1) const
    {
        // A negative index picks the latest save. Argument 0 of spectrumSaved is the CSV path and
        // argument 1 the PNG path.
        return saved.at(save < 0 ? saved.size() - 1 : save).at(0).toString();
    }
    QString png(int save = -1) const
    {
        return saved.at(save < 0 ? saved.size() - 1 : save).at(1).toString();
    }

    QLineSeries *liveSeries() const
    {
        QChart *chart = receiver.liveChartWindow()->chart();
        // value(0) yields null when the chart has no series, and qobject_cast then also yields
        // null.
        return qobject_cast<QLineSeries *>(chart->series().value(0));
    }
};

} // namespace

class SpectrumReceiverTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerDownloadTypes();
        // One hour east of UTC all year: the CSV is named in local time, the PNG in UTC.
        qputenv("TZ", "CET-1");
        // tzset() makes the C library read TZ again, so local times in this process follow the new
        // zone.
        tzset();
    }

    void aWholeLiveMeasurementIsSavedAndShown()
    {
        Station s;
        s.receive(parts(measurement()), {0, 1, 2});

        QCOMPARE(s.saved.count(), 1);
        // The CSV is named in local time, 06:06:07, while the PNG below uses UTC, 05:06:07.
        QCOMPARE(s.csv(), s.folder.filePath(QStringLiteral("tarn1_spectrum_20210304_060607.csv")));
        QCOMPARE(s.png(), s.folder.filePath(QStringLiteral("tarn1_spectrum_20210304_050607.png")));
        const QStringList lines = csvLines(s.csv());
        QCOMPARE(lines.mid(0, 5), QStringList({"Timestamp;2021-03-04T05:06:07Z", "ID;42", "RBW;8",
                                               "Frequency;Amplitude", "460000000;-130"}));
        // Four header lines come before the 672 point lines.
        QCOMPARE(lines.size(), 4 + 672);
        QCOMPARE(lines.last(), QStringLiteral("466441600;-59"));
        const QRegularExpression integers(QStringLiteral("^\\d+;-\\d+$"));
        for (const QString &line : lines.mid(4))
            QVERIFY2(integers.match(line).hasMatch(), qPrintable(line));
        checkChartPicture(s.png());

        ChartWindow *window = s.receiver.liveChartWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("TARN-1: Spectrum analysis"));
        QCOMPARE(window->chart()->title(),
                 QStringLiteral(
                     "460000000 - 466441600, 9600 (8), measured at 2021-03-04T05:06:07Z, ID: 42"));
        QCOMPARE(s.liveSeries()->count(), 672);
        QCOMPARE(s.liveSeries()->name(), QStringLiteral("Spectrum data"));
    }

    void aMissingPartIsAStretchAtTheFloor()
    {
        Station s;
        s.receive(parts(measurement()), {0, 2});
        QCOMPARE(s.saved.count(), 1);
        const QStringList points = pointLines(s.csv());
        QCOMPARE(points.size(), 672);
        // Part 1 is missing, so exactly its 224 points, indices 224 to 447, are at −131 dBm. The
        // first of them lies at 460000000 + 224 × 9600 = 462150400 Hz.
        QCOMPARE(linesEndingIn(points, QStringLiteral(";-131")), 224);
        QCOMPARE(linesEndingIn(points.mid(224, 224), QStringLiteral(";-131")), 224);
        QCOMPARE(points.at(224), QStringLiteral("462150400;-131"));
    }

    void aTimeOutSavesTheMeasurementAsIncomplete()
    {
        Station s;
        s.receive(parts(measurement()), {0, 1});
        QCOMPARE(s.saved.count(), 0);
        // Two parts give 448 points. The title ends at point 447, 460000000 + 447 × 9600 =
        // 464291200 Hz.
        s.receiver.timeOut();
        QCOMPARE(s.saved.count(), 1);
        QCOMPARE(pointLines(s.csv()).size(), 448);
        QChart *chart = s.receiver.liveChartWindow()->chart();
        QVERIFY(chart->title().startsWith(QLatin1String("INCOMPLETE! 460000000 - 464291200")));
        QCOMPARE(chart->titleBrush().color(), QColor(Qt::darkRed));
        // The measurement was already saved, so a second timeout saves nothing.
        s.receiver.timeOut();
        QCOMPARE(s.saved.count(), 1);
    }

    void aDownloadedFileIsSavedWithoutTouchingTheLiveChart()
    {
        Station s;
        s.receive(parts(measurement()), {0, 1, 2});
        QChart *live = s.receiver.liveChartWindow()->chart();
        const QString liveTitle = live->title();

        // The arguments are amplitudes, timestamp, id, start, step and rbw, in that order. One
        // hour after the live measurement makes its UTC time 06:06:07.
        s.receiver.newSpectrumFile(QByteArray::fromHex("0002ff"), measuredAt + 3600, 7, 100000000,
                                   1000, 8);
        QCOMPARE(s.saved.count(), 2);
        QCOMPARE(csvLines(s.csv()), QStringList({"Timestamp;2021-03-04T06:06:07Z", "ID;7", "RBW;8",
                                                 "Frequency;Amplitude", "100000000;-131",
                                                 "100001000;-130", "100002000;-4"}));
        checkChartPicture(s.png());
        // Saving a downloaded file leaves the live window showing the same chart and the same
        // title.
        QCOMPARE(s.receiver.liveChartWindow()->chart(), live);
        QCOMPARE(live->title(), liveTitle);
    }

    void aHeadlessReceiverDrawsWithoutShowingTheWindow()
    {
        Station s(true);
        s.receive(parts(measurement()), {0, 1, 2});
        checkChartPicture(s.png());
        QCOMPARE(s.liveSeries()->count(), 672);
        QVERIFY(!s.receiver.liveChartWindow()->isVisible());
    }

    // More points than a chart draws: the CSV has them all.
    void aLargeDownloadedFileIsSavedWholeWithoutAWindow()
    {
        Station s;
        // 200000 points at step 10 end at 100000000 + 199999 × 10 = 101999990 Hz. Byte 0x40 is 64,
        // which gives 32 − 131 = −99 dBm.
        s.receiver.newSpectrumFile(QByteArray(200000, '\x40'), measuredAt, 7, 100000000, 10, 8);
        QCOMPARE(s.saved.count(), 1);
        const QStringList points = pointLines(s.csv());
        QCOMPARE(points.size(), 200000);
        QCOMPARE(points.last(), QStringLiteral("101999990;-99"));
        checkChartPicture(s.png());
        // With no live packet received, no live window was ever created.
        QCOMPARE(s.receiver.liveChartWindow(), nullptr);
    }

    void titlesSayWhereTheMeasurementCameFrom_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("title");
        const QString plain = QStringLiteral("1000 - 1020, 10 (3), measured at "
                                             "1970-01-01T00:00:10Z, ID: 5");
        QTest::newRow("live, complete") << false << true << plain;
        QTest::newRow("live, incomplete") << false << false << "INCOMPLETE! " + plain;
        QTest::newRow("downloaded") << true << true << "DOWLOADED: " + plain;
    }

    void titlesSayWhereTheMeasurementCameFrom()
    {
        QFETCH(bool, downloaded);
        QFETCH(bool, complete);
        QFETCH(QString, title);
        // The fields are id 5, timestamp 10, start 1000, step 10, rbw 3, then the points and the
        // complete flag. The title's upper end, 1020, is the last point's frequency.
        SpectrumMeasurement m{5,       10, 1000, 10, 3, {{1000, -99}, {1010, -99}, {1020, -99}},
                              complete};
        QCOMPARE(
            spectrumChartTitle(m, downloaded ? SpectrumOrigin::Download : SpectrumOrigin::Live),
            title);
    }

    void interleavedMeasurementsAndARepeatedLastPart()
    {
        Station s;
        const QList<t1obc::SpectrumPacket> one = parts(measurement(1, measuredAt));
        const QList<t1obc::SpectrumPacket> two = parts(measurement(2, measuredAt + 60));
        // The parts of the two measurements alternate, one at a time.
        for (int index = 0; index < 3; ++index) {
            s.receiver.newSpectrumPacket(one.at(index));
            s.receiver.newSpectrumPacket(two.at(index));
        }
        MessageCapture messages;
        // The last part of measurement two arrives again. It is only logged as already written and
        // saves nothing more.
        s.receiver.newSpectrumPacket(two.at(2));
        QCOMPARE(messages.infos().size(), 1);
        QVERIFY(messages.infos().first().contains(QLatin1String("already written")));

        // Six saves in all. The last two, indices 4 and 5, are checked for holding every part of
        // each measurement.
        QCOMPARE(s.saved.count(), 6);
        for (const int save : {4, 5}) {
            const QStringList points = pointLines(s.csv(save));
            QCOMPARE(points.size(), 672);
            QCOMPARE(linesEndingIn(points, QStringLiteral(";-131")), 0);
            // Point 300 lies at 460000000 + 300 × 9600 = 462880000 Hz, with amplitude (300 % 100)
            // − 130 = −130 dBm.
            QCOMPARE(points.at(300), QStringLiteral("462880000;-130"));
        }
        QVERIFY(s.csv(4).endsWith(QLatin1String("060607.csv")));
        // Measurement two was taken 60 seconds later, hence 06:07:07 local time.
        QVERIFY(s.csv(5).endsWith(QLatin1String("060707.csv")));
        QCOMPARE(s.liveSeries()->count(), 672);
    }

    void aPartBelowThosePlacedIsDropped()
    {
        Station s(true);
        const QList<t1obc::SpectrumPacket> packets = parts(measurement());
        MessageCapture messages;
        // Part 0 arrives again after part 1 has been placed. It is dropped with one warning, and
        // the measurement is still saved whole.
        s.receive(packets, {0, 1, 0, 2});
        QCOMPARE(messages.warnings().size(), 1);
        QVERIFY(
            messages.warnings().first().contains(QLatin1String("below the parts already placed")));
        QCOMPARE(s.saved.count(), 1);
        QCOMPARE(pointLines(s.csv()).size(), 672);
    }

    void aDataLengthBeyondThePacketIsCut()
    {
        Station s(true);
        TxSpectrum spectrum = measurement();
        spectrum.amplitudes.resize(224);
        QByteArray bytes = parts(spectrum).first().toByteArray();
        // The two bytes hold the data length little-endian: 0x012C is 300, more than the 224
        // amplitudes the packet carries.
        bytes[16] = '\x2c'; // data length 300
        bytes[17] = '\x01';
        MessageCapture messages;
        s.receiver.newSpectrumPacket(t1obc::SpectrumPacket::fromBytes(bytes));
        QCOMPARE(messages.warnings().size(), 1);
        QVERIFY(messages.warnings().first().contains(QLatin1String("data length 300")));
        // Only the 224 amplitudes actually present are saved.
        QCOMPARE(pointLines(s.csv()).size(), 224);
    }

    void theChartIsSavedWhenTheCsvCannotBe()
    {
        Station s(true);
        // A folder with the CSV's name makes the CSV impossible to open, yet spectrumSaved is
        // still emitted and the PNG is written.
        QVERIFY(QDir(s.folder.path()).mkdir(QStringLiteral("tarn1_spectrum_20210304_060607.csv")));
        MessageCapture messages;
        s.receive(parts(measurement()), {0, 1, 2});
        QCOMPARE(messages.warnings().size(), 1);
        QVERIFY(messages.warnings().first().startsWith(
            QLatin1String("Could not open spectrum log file (")));
        QCOMPARE(s.saved.count(), 1);
        checkChartPicture(s.png());
    }

    void aMeasurementInProgressIsSavedAtTheEnd()
    {
        QTemporaryDir folder;
        {
            SpectrumReceiver receiver(folder.path() + QLatin1Char('/'));
            // Only the first of three parts arrives, and no prefix is set, so the files use the
            // "startup" prefix.
            receiver.newSpectrumPacket(parts(measurement()).first());
        }
        // The receiver was destroyed at the end of the block, and that saved the unfinished
        // measurement with its 224 points.
        QCOMPARE(pointLines(folder.filePath(QStringLiteral("startup_spectrum_20210304_060607.csv")))
                     .size(),
                 224);
        QVERIFY(
            QFile::exists(folder.filePath(QStringLiteral("startup_spectrum_20210304_050607.png"))));
    }

    void anAcknowledgementIsOnlyLogged()
    {
        Station s;
        MessageCapture messages;
        s.receiver.ackForSpectrumAnalysisCommand(5, 3);
        QCOMPARE(messages.messages(QtDebugMsg),
                 QStringList("Spectrum analysis command 5 acknowledged, 3 packets to come"));
        // An acknowledgement alone starts no measurement, so a timeout after it saves nothing.
        s.receiver.timeOut();
        QCOMPARE(s.saved.count(), 0);
    }
};

QTEST_MAIN(SpectrumReceiverTest)
#include "tst_spectrumreceiver.moc"
