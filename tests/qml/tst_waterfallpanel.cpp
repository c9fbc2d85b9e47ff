// The waterfall panel and the "Soundcard" settings group in the program's window: the panel's
// place and visibility, its controls acting on the waterfall item, the demodulation switch, the
// reports of a failing sound card, recording and the saved choices. Capture that must really run
// uses a private PulseAudio server.

#include "audioindemodulatorthread.h"
#include "decoderframes.h"
#include "devicediscovery.h"
#include "fsktransmitter.h"
#include "logger.h"
#include "messageproxy.h"
#include "packettablemodel.h"
#include "pulseaudioserver.h"
#include "stationwindow.h"
#include "txfiles.h"
#include "waterfallitem.h"

#include <QApplication>
#include <QPalette>
#include <QQmlListReference>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Audio inputs as the test names them (no serial ports); the list is read again on each update.
std::unique_ptr<DeviceDiscovery> inputs(const QStringList &names,
                                        std::shared_ptr<QStringList> current = nullptr)
{
    // Without a shared list, the names are copied into a private one. With a shared list the
    // caller can change it later and call updateAudioDevices. The serial-port source is always
    // empty. The caller keeps the returned object alive for as long as the Station uses it.
    if (!current)
        current = std::make_shared<QStringList>(names);
    return std::make_unique<DeviceDiscovery>(
        DeviceDiscovery::Sources{[current] { return *current; }, [] { return QStringList(); }},
        nullptr);
}

// Walks the options menu by its count and triggers the action of the first entry whose text
// matches exactly. QFAIL inside this helper records the failure but returns only from the helper,
// not from the calling test.
void triggerMenuEntry(Station &station, const QString &text)
{
    QObject *menu = station.find("optionsMenu");
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem *entry = itemAt(menu, i);
        if (entry->property("text").toString() == text) {
            QMetaObject::invokeMethod(entry->property("action").value<QObject *>(), "trigger");
            return;
        }
    }
    QFAIL(qPrintable("no menu entry " + text));
}

// Only the line's ending is compared, so whatever the logger writes before ": " does not matter.
bool logged(const Station &station, const QString &message)
{
    for (const QString &line : station.logLines()) {
        if (line.endsWith(": " + message))
            return true;
    }
    return false;
}

// Shared by the failed-start test and by the "failed" row of the audio-failure test.
const QString soundCardTitle = QStringLiteral("Error with sound card");
const QString soundCardText = QStringLiteral(
    "We couldn't start the audio input device.\nPlease verify that audio input is configured "
    "correctly on your computer and it supports 44100Hz, then retry the operation.");
const QString soundCardLog = QStringLiteral("Audio error: The device could not be started.");

} // namespace

class WaterfallPanelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PulseAudioServer> pulse;

    static WaterfallItem *waterfall(Station &station)
    {
        return station.find<WaterfallItem>("waterfallObject");
    }
    static QObject *errorDialog(Station &station) { return station.find("settingsErrorDialog"); }
    // A failing QVERIFY or QCOMPARE here returns from the helper only; the calling test carries
    // on, but is already marked failed.
    static void verifyDialog(Station &station, const QString &title, const QString &text)
    {
        QObject *dialog = errorDialog(station);
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), title);
        QCOMPARE(dialog->property("text").toString(), text);
    }

private slots:
    // An empty problem() means the private sound server is usable. Tests that need real capture
    // skip when it is not.
    void initTestCase()
    {
        // Before anything lists audio devices.
        pulse = std::make_unique<PulseAudioServer>();
        if (pulse->problem().isEmpty())
            pulse->keepSinkAwake();
        Logger::instance().setLogDir(QString());
    }
    // The sound server is shut down only after every test has run.
    void cleanupTestCase() { pulse.reset(); }

    // The layout checks come before the skip, so they also run without a sound server.
    void panelHoldsTheWaterfallItem()
    {
        Station station;
        station.waitForAudioInputs();
        WaterfallItem *item = waterfall(station);
        QVERIFY(item);
        QCOMPARE(item->size(), QSizeF(504, 150));
        QVERIFY(station.find<QQuickItem>("audioInWaterfall")->isVisible());
        QVERIFY(!station.find<QQuickItem>("frequencyRuler")->isVisible()); // the plot has not run
        // Nothing saved: the first of the system's inputs.
        if (!pulse->problem().isEmpty())
            QSKIP(qPrintable("no sound server: " + pulse->problem()));
        QObject *combo = station.find("audioDeviceCombo");
        QCOMPARE(combo->property("currentIndex").toInt(), 0);
        // With nothing saved, the combo's text is expected to match the first input that
        // QAudioDeviceInfo lists.
        QCOMPARE(combo->property("currentText").toString(),
                 QAudioDeviceInfo::availableDevices(QAudio::AudioInput).first().deviceName());
    }

    // The panel is taller than the 150-pixel waterfall because its controls sit around it. Hiding
    // it grows the page by the panel's height plus the 10-pixel gap: a 200-pixel panel under an
    // 800-pixel page gives 1010.
    void showWaterfallBoxAndMenuEntriesShowAndHideThePanel()
    {
        Station station;
        QObject *box = station.find("showWaterfallBox");
        QQuickItem *panel = station.find<QQuickItem>("audioInWaterfall");
        QQuickItem *page = station.find<QQuickItem>("settingsPage");
        QVERIFY(box->property("checked").toBool());
        const qreal pageWithPanel = page->height();
        QVERIFY(panel->height() > 150);
        // The panel lies below the page, inside the window above the footer.
        QVERIFY(panel->mapToScene(QPointF(0, 0)).y() >= page->mapToScene(QPointF(0, page->height())).y() + 10);
        const auto *footer = station.window->property("footer").value<QQuickItem *>();
        QVERIFY(panel->mapToScene(QPointF(0, panel->height())).y()
                <= station.window->height() - footer->height());

        box->setProperty("checked", false);
        QVERIFY(!panel->isVisible());
        QCOMPARE(page->height(), pageWithPanel + panel->height() + 10);

        triggerMenuEntry(station, "Show waterfall (Ctrl+W)");
        QVERIFY(box->property("checked").toBool());
        QVERIFY(panel->isVisible());
        QCOMPARE(page->height(), pageWithPanel);

        // "Hide bottom section" also clears the box and the window's showBottomSection flag.
        triggerMenuEntry(station, "Hide bottom section (Ctrl+H)");
        QVERIFY(!box->property("checked").toBool());
        QVERIFY(!panel->isVisible());
        QVERIFY(!station.window->property("showBottomSection").toBool());
    }

    // Before any samples arrive, both labels read 0.0 dB.
    void colourBarLabelsTheMeanExtremes()
    {
        Station station;
        WaterfallItem *item = waterfall(station);
        QObject *top = station.find("colourBarTopLabel");
        QObject *bottom = station.find("colourBarBottomLabel");
        QCOMPARE(top->property("text").toString(), QStringLiteral("Max: 0.0 dB"));
        QCOMPARE(bottom->property("text").toString(), QStringLiteral("Min: 0.0 dB"));

        // samplesToWait is set to the sampler's largest size before the three samples are handed
        // over.
        item->setSamplesToWait(8192);
        std::vector<double> amplitudes{10, 100, 1000}; // 20, 40 and 60 dB
        emit item->audioSampler()->samplesCollected(amplitudes.data(), 3);
        // As the refresh timer does while the plot runs.
        emit item->maxValueChanged();
        emit item->minValueChanged();
        QCOMPARE(top->property("text").toString(), QStringLiteral("Max: 60.0 dB"));
        QCOMPARE(bottom->property("text").toString(), QStringLiteral("Min: 20.0 dB"));
        QVERIFY(station.find<QQuickItem>("colourBar")->isVisible());
    }

    // The spin box is a percentage: 100 gives a sensitivity of 1.0 and 250 gives 2.5. It only
    // works with adaptive colouring off, which also hides the colour bar.
    void scalingFactorWorksOnlyWithoutAdaptiveColouring()
    {
        Station station;
        WaterfallItem *item = waterfall(station);
        QObject *adaptive = station.find("adaptiveColoringSwitch");
        QObject *scaling = station.find("scalingFactorSpin");
        QVERIFY(adaptive->property("checked").toBool());
        QVERIFY(!scaling->property("enabled").toBool());
        QCOMPARE(scaling->property("value").toInt(), 100);
        QCOMPARE(item->sensitivity(), 1.0f);

        adaptive->setProperty("checked", false);
        QVERIFY(!item->adaptiveColoring());
        QVERIFY(!station.find<QQuickItem>("colourBar")->isVisible());
        QVERIFY(scaling->property("enabled").toBool());
        scaling->setProperty("value", 250);
        QCOMPARE(item->sensitivity(), 2.5f);
    }

    // The third button (4096) starts checked. The click order 0, 3, 1, 2 tries every button, ends
    // back on the default, and each click must set both the item's and the sampler's count.
    void sampleCountButtonsSetTheFftSize()
    {
        Station station;
        WaterfallItem *item = waterfall(station);
        QQmlListReference buttons(station.find("audioInWaterfall"), "sampleCountButtons");
        QCOMPARE(buttons.count(), 4);
        const QList<int> counts{1024, 2048, 4096, 8192};
        QVERIFY(buttons.at(2)->property("checked").toBool());
        for (int i : {0, 3, 1, 2}) {
            auto *button = qobject_cast<QQuickItem *>(buttons.at(i));
            QCOMPARE(button->property("text").toString(), QString::number(counts[i]));
            QTest::mouseClick(station.window, Qt::LeftButton, {}, centreOf(button));
            QCOMPARE(item->samplesToWait(), counts[i]);
            QCOMPARE(item->audioSampler()->sampleCount(), counts[i]);
        }
    }

    void demodulationNeedsAnAudioDevice_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << false
                              << "Demodulate soundcard is only allowed if an audio device is connected";
        QTest::newRow("one") << QStringList{"USB Audio"} << true << "Demodulate soundcard";
    }
    void demodulationNeedsAnAudioDevice()
    {
        QFETCH(QStringList, devices);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        const auto discovery = inputs(devices);
        Station station({}, {{"deviceDiscovery", discovery.get()}});
        QObject *toggle = station.find("demodulateSoundcardSwitch");
        QCOMPARE(toggle->property("enabled").toBool(), enabled);
        QCOMPARE(toggle->property("text").toString(), text);
        // The switch's text turns red only while it is disabled, in which case the device combo is
        // locked too.
        QCOMPARE(toggle->property("palette").value<QPalette>().color(QPalette::Text) == QColor(Qt::red),
                 !enabled);
        QCOMPARE(station.find("audioDeviceCombo")->property("enabled").toBool(), enabled);
    }

    void aStartThatFailsIsReported_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("demodulation") << "demodulateSoundcardSwitch";
        QTest::newRow("plot") << "plotSwitch";
    }
    // One placeholder name is listed per real system input, plus "Unplugged input" at the index
    // equal to their count. That index has no real device, so starting capture on it fails: with
    // two real inputs, index 2 is chosen while the system offers only 0 and 1.
    void aStartThatFailsIsReported()
    {
        QFETCH(QString, control);
        // The chosen input lies beyond the system's list: unplugged since it was listed.
        QStringList names;
        for (int i = 0; i < QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size(); ++i)
            names << QStringLiteral("Input %1").arg(i);
        names << QStringLiteral("Unplugged input");
        const auto discovery = inputs(names);
        Station station({{"Waterfall/deviceName", "Unplugged input"}},
                        {{"deviceDiscovery", discovery.get()}});
        QCOMPARE(station.find("audioDeviceCombo")->property("currentIndex").toInt(), names.size() - 1);

        // The data column holds the control's objectName, converted for find().
        QObject *toggle = station.find(control.toLatin1().constData());
        toggle->setProperty("checked", true);
        // The switch springs back to unchecked at once, and capture never starts.
        QVERIFY(!toggle->property("checked").toBool());
        QVERIFY(!waterfall(station)->isStarted());
        verifyDialog(station, soundCardTitle, soundCardText);
        QVERIFY(logged(station, soundCardLog));
    }

    void audioFailuresStopCaptureAndExplain_data()
    {
        QTest::addColumn<bool>("disconnected");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("disconnected")
            << true << "Audio error: The device has been disconnected during operation."
            << "Error with audio device"
            << "The audio device has been disconnected.\nPlease verify that it is connected "
               "properly and retry the operation.";
        QTest::newRow("failed") << false << soundCardLog << soundCardTitle << soundCardText;
    }
    // pipein is a capture device of the private sound server. Starting demodulation locks the
    // satellite combo; a failure signal sent through MessageProxy must then, without any waiting,
    // uncheck both switches, stop capture and the plot, unlock the combo and open the matching
    // dialog.
    void audioFailuresStopCaptureAndExplain()
    {
        QFETCH(bool, disconnected);
        QFETCH(QString, logLine);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (!pulse->problem().isEmpty())
            QSKIP(qPrintable("no sound server: " + pulse->problem()));
        Station station({{"Waterfall/deviceName", QStringLiteral("pipein")}});
        station.waitForAudioInputs();
        WaterfallItem *item = waterfall(station);
        QObject *toggle = station.find("demodulateSoundcardSwitch");
        QObject *plot = station.find("plotSwitch");
        QObject *satellite = station.find("satelliteCombo");
        QVERIFY(satellite->property("enabled").toBool());

        QTest::mouseClick(station.window, Qt::LeftButton, {},
                          centreOf(qobject_cast<QQuickItem *>(toggle)));
        QVERIFY(toggle->property("checked").toBool());
        QVERIFY(item->isStarted());
        QVERIFY(!satellite->property("enabled").toBool());
        QMetaObject::invokeMethod(station.find("audioInWaterfall"), "startPlot");
        QVERIFY(plot->property("checked").toBool() && item->isWaterfallActive());
        QVERIFY(station.find<QQuickItem>("frequencyRuler")->isVisible());
        QVERIFY(!errorDialog(station)->property("visible").toBool());

        if (disconnected)
            emit MessageProxy::instance().audioDeviceDisconnected();
        else
            emit MessageProxy::instance().audioDeviceFailed();
        QVERIFY(!toggle->property("checked").toBool());
        QVERIFY(!plot->property("checked").toBool());
        QVERIFY(!item->isWaterfallActive());
        QVERIFY(!item->isStarted());
        QVERIFY(satellite->property("enabled").toBool());
        verifyDialog(station, title, text);
        QVERIFY(logged(station, logLine));
    }

    // The program's own wiring: the waterfall's sampler feeds the demodulator thread, whose
    // packets the decoder puts into the packet table.
    void demodulatedSoundReachesThePacketTable()
    {
        if (!pulse->problem().isEmpty())
            QSKIP(qPrintable("no sound server: " + pulse->problem()));
        // The beacon is rendered as audio at 1250 bit/s in the "ao40short" mode; txPlan leaves
        // error empty when it succeeds.
        const QByteArray beacon = DownlinkFrames::packet(4, 128, 77);
        TxSettings settings;
        settings.output = TxOutput::Audio;
        settings.ebN0Db = 14;
        settings.syncGapSeconds = 1.1; // past the next one-second block, wherever that falls
        settings.trailSeconds = 1.5; // the last block is demodulated once it is full
        std::string error;
        const TxPlan plan = txPlan(
            {{txModeByName("ao40short"), 1250, DownlinkFrames::toVector(beacon)}}, settings, &error);
        QVERIFY2(error.empty(), error.c_str());

        // The WAV file lives in a temporary folder that is deleted when the test ends.
        QTemporaryDir folder;
        const QString wavPath = folder.filePath(QStringLiteral("pass.wav"));
        QVERIFY(txWriteWav(wavPath.toStdString(), txAudioSamples(txRender(plan, settings)),
                           &error));

        // Played in real time into the null sink and captured from its monitor, as from a
        // receiver's audio output.
        Station station({{"Waterfall/deviceName", QStringLiteral("vsink.monitor")}});
        station.waitForAudioInputs();
        // The decoder tells every receiver to listen for sync frames a second after it starts.
        QTRY_VERIFY_WITH_TIMEOUT(station.listeningForSync, 10000);
        QTest::mouseClick(
            station.window, Qt::LeftButton, {},
            centreOf(station.find<QQuickItem>("demodulateSoundcardSwitch")));
        QVERIFY(waterfall(station)->isStarted());
        // Playback runs in its own process; the test waits for it to exit.
        const QProcess &player = pulse->play(wavPath);
        // The event loop runs meanwhile: the sound and the decoder's answers pass through it.
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), QProcess::NotRunning, 20000);

        PacketTableModel *table = station.packetTable();
        // Two rows are awaited, and row 0 must carry the audio source at 1250 BPS and the beacon's
        // hex.
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 20000);
        const int source = table->roleNames().key("source");
        const int decoded = table->roleNames().key("decodedData");
        QCOMPARE(table->index(0, 0).data(source).toString(), QStringLiteral("Audio 1250 BPS"));
        QCOMPARE(table->index(0, 0).data(decoded).toString(), DownlinkFrames::hex(beacon));
    }

    // "Record" records while the sound card is demodulated: a recording per start, its size in the
    // footer while it grows, complete when demodulation stops.
    void recordSwitchRecordsWhileDemodulating()
    {
        // Checking "Record" before demodulation starts records nothing. Starting demodulation
        // starts a recording, and its footer shows a size beginning "Recording: 0.". Stopping
        // resets the byte count, hides the footer and leaves one SigMF metadata file, which is
        // polled until it is non-empty and must hold a SHA-512 entry.
        if (!pulse->problem().isEmpty())
            QSKIP(qPrintable("no sound server: " + pulse->problem()));
        // The null sink's monitor: silence, as from a receiver without signal.
        Station station({{"Waterfall/deviceName", QStringLiteral("vsink.monitor")}});
        station.waitForAudioInputs();
        auto *demodulator = station.contextObject<AudioInDemodulatorThread>("soundCardDemodulator");
        QObject *record = station.find("soundcardRecordSwitch");
        QObject *footer = station.find("recordingLabel");
        record->setProperty("checked", true);
        QVERIFY(!demodulator->recording()); // not demodulating yet
        QVERIFY(!footer->property("visible").toBool());

        station.click("demodulateSoundcardSwitch");
        QVERIFY(waterfall(station)->isStarted());
        QVERIFY(demodulator->recording());
        QTRY_VERIFY_WITH_TIMEOUT(demodulator->recordingBytes() > 0, 10000);
        QTRY_VERIFY(footer->property("visible").toBool());
        QVERIFY2(footer->property("text").toString().startsWith("Recording: 0."),
                 qPrintable(footer->property("text").toString()));

        station.click("demodulateSoundcardSwitch");
        QVERIFY(!demodulator->recording());
        QTRY_COMPARE(demodulator->recordingBytes(), 0);
        QVERIFY(!footer->property("visible").toBool());
        const QDir recordings(station.dir.filePath("recordings"));
        const QStringList metas = recordings.entryList({"soundcard_*.sigmf-meta"});
        QCOMPARE(metas.size(), 1);
        QTRY_VERIFY(QFile(recordings.filePath(metas.first())).size() > 0);
        QFile meta(recordings.filePath(metas.first()));
        QVERIFY(meta.open(QIODevice::ReadOnly));
        QVERIFY(meta.readAll().contains("\"core:sha512\""));
    }

    // Starting the plot also starts capture and locks the device combo; clearing "Show waterfall"
    // must stop both.
    void clearingShowWaterfallStopsThePlot()
    {
        if (!pulse->problem().isEmpty())
            QSKIP(qPrintable("no sound server: " + pulse->problem()));
        Station station({{"Waterfall/deviceName", QStringLiteral("pipein")}});
        station.waitForAudioInputs();
        WaterfallItem *item = waterfall(station);
        QObject *plot = station.find("plotSwitch");
        plot->setProperty("checked", true);
        QVERIFY(item->isWaterfallActive() && item->isStarted());
        QVERIFY(!station.find("audioDeviceCombo")->property("enabled").toBool());
        station.find("showWaterfallBox")->setProperty("checked", false);
        QVERIFY(!plot->property("checked").toBool());
        QVERIFY(!item->isStarted());
    }

    // The selection follows the device's name, not its index. An entry inserted in front moves
    // "Second input" to index 2, an empty list clears the selection to -1, and the device's return
    // selects it again.
    void deviceChoiceOutlivesANewList()
    {
        auto names = std::make_shared<QStringList>(QStringList{"First input", "Second input"});
        const auto discovery = inputs({}, names);
        Station station({{"Waterfall/deviceName", "Second input"}},
                        {{"deviceDiscovery", discovery.get()}});
        QObject *combo = station.find("audioDeviceCombo");
        QCOMPARE(combo->property("currentText").toString(), QStringLiteral("Second input"));

        *names = QStringList{"Plugged in", "First input", "Second input"};
        discovery->updateAudioDevices();
        QTRY_COMPARE(combo->property("currentText").toString(), QStringLiteral("Second input"));
        QCOMPARE(combo->property("currentIndex").toInt(), 2);

        names->clear();
        discovery->updateAudioDevices();
        QTRY_COMPARE(combo->property("currentIndex").toInt(), -1);
        *names = QStringList{"Second input"};
        discovery->updateAudioDevices();
        QTRY_COMPARE(combo->property("currentText").toString(), QStringLiteral("Second input"));
    }

    // "outside the choices" maps an unknown device to the first input, a scaling of 123456 to 100
    // and a sample count of 3000 to 1024. A negative scaling falls back to 100, a nameless stored
    // device gives the first listed name, and with no inputs at all "unspecified" is saved.
    // panelVisible follows showWaterfallOnStartup.
    void savedChoicesRoundTrip_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QVariantMap>("saved");
        QTest::addColumn<bool>("panelVisible");
        const QStringList two{"First input", "Second input"};
        const QVariantMap choices{{"Waterfall/deviceName", "Second input"},
                                  {"Waterfall/adaptiveColoring", false},
                                  {"Waterfall/scalingFactor", 250},
                                  {"Waterfall/sampleCount", 2048},
                                  {"Soundcard/showWaterfallOnStartup", false},
                                  {"Soundcard/record", true}};
        QTest::newRow("as saved") << two << choices << choices << false;
        QTest::newRow("defaults") << two << QVariantMap()
                                  << QVariantMap{{"Waterfall/deviceName", "First input"},
                                                 {"Waterfall/adaptiveColoring", true},
                                                 {"Waterfall/scalingFactor", 100},
                                                 {"Waterfall/sampleCount", 4096},
                                                 {"Soundcard/showWaterfallOnStartup", true},
                                                 {"Soundcard/record", false}}
                                  << true;
        QTest::newRow("outside the choices")
            << two
            << QVariantMap{{"Waterfall/deviceName", "Gone"},
                           {"Waterfall/scalingFactor", 123456},
                           {"Waterfall/sampleCount", 3000}}
            << QVariantMap{{"Waterfall/deviceName", "First input"},
                           {"Waterfall/scalingFactor", 100},
                           {"Waterfall/sampleCount", 1024}}
            << true;
        QTest::newRow("negative scaling") << two << QVariantMap{{"Waterfall/scalingFactor", -10}}
                                          << QVariantMap{{"Waterfall/scalingFactor", 100}} << true;
        QTest::newRow("nothing saved, a nameless input listed")
            << QStringList{"First input", ""} << QVariantMap{{"Waterfall/deviceName", ""}}
            << QVariantMap{{"Waterfall/deviceName", "First input"}} << true;
        QTest::newRow("no input") << QStringList()
                                  << QVariantMap{{"Waterfall/deviceName", "First input"}}
                                  << QVariantMap{{"Waterfall/deviceName", "unspecified"}} << true;
    }
    // Values are compared as strings, so stored booleans and integers are checked in their text
    // form. The saved sample count must also equal the item's samplesToWait, including the
    // corrected 1024.
    void savedChoicesRoundTrip()
    {
        QFETCH(QStringList, devices);
        QFETCH(QVariantMap, stored);
        QFETCH(QVariantMap, saved);
        QFETCH(bool, panelVisible);
        const auto discovery = inputs(devices);
        Station station(stored, {{"deviceDiscovery", discovery.get()}});
        QCOMPARE(station.find<QQuickItem>("audioInWaterfall")->isVisible(), panelVisible);
        QVERIFY(station.saveSettings());
        QSettings store;
        for (auto it = saved.begin(); it != saved.end(); ++it)
            QCOMPARE(store.value(it.key()).toString(), it.value().toString());
        QCOMPARE(waterfall(station)->samplesToWait(), store.value("Waterfall/sampleCount").toInt());
    }
};

// Unlike the upload test, this one runs without forcing hover on.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    WaterfallPanelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_waterfallpanel.moc"
