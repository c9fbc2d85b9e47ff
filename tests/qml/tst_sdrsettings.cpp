/*
 * These tests drive the settings page's SDR group in the program's window, with a replay backend
 * supplying the receiver list and sample buffers. They cover the device list and refresh, the
 * tooltips, starting and stopping the chosen device with the tuning controls, failure dialogs and
 * log lines, recording sessions to SigMF files, the manual Doppler field, the receiver choice
 * shared with the soundcard group, and loading and saving the SDR settings. SdrStation wraps
 * Station with the backend and the SDR thread taken from the QML context. Each test builds its own
 * station, usually waits until the thread has listed the devices at start, acts on controls by
 * object name, and then checks the backend's Record of opens, closes, buffers and tuning calls.
 */
#include "audioindemodulatorthread.h"
#include "logger.h"
#include "objectgraph.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "stationwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The names the replay backend reports. Tests compare combo rows and the recording's core:hw field
// to them by index.
const QStringList replayDevices{"Generic RTL2832U OEM", "Replay dongle"};
// Part of the expected open-failure dialog text and log line, which are compared verbatim.
const QString guide = QStringLiteral("The RTL-SDR quick start guide for Windows: "
                                     "https://www.rtl-sdr.com/rtl-sdr-quick-start-guide/");
// TARN-P, the satellite an empty settings store selects.
constexpr uint32_t tarnpBaseFrequencyHz = 437150000;

// The program's window and object graph with the SDR path on the given receivers, in a scratch
// working directory and settings store.
struct SdrStation : Station
{
    // Kept so tests can read the backend's Record and make it fail, after the window holds its own
    // copy of the pointer.
    std::shared_ptr<SdrReplayBackend> replay;
    // Fetched once, after Station's constructor has built the graph that publishes sdrThread.
    SDRThread *sdrThread = nullptr;

    explicit SdrStation(const std::shared_ptr<SdrReplayBackend> &backend,
                        const QVariantMap &storedSettings = {})
        : Station(storedSettings, {}, backend), replay(backend),
          sdrThread(contextObject<SDRThread>("sdrThread"))
    {
    }

    // Returns null when no QQuickItem has that object name.
    QQuickItem *find(const char *name) { return window->findChild<QQuickItem *>(name); }
    bool switchOn() { return value("sdrSwitch", "checked").toBool(); }
    // Waits until the device list has been read at start.
    void waitForDevices(int count)
    {
        // The thread reads the device list asynchronously at start. Tests that need rows or the
        // switch enabled must wait here first.
        QTRY_COMPARE(value("sdrDeviceCombo", "count").toInt(), count);
    }

    // The dialog the page uses for every SDR error in these tests.
    QObject *dialog() { return window->findChild<QObject *>("settingsErrorDialog"); }
};

// Each call makes a new backend, so no Record carries over between tests. atEnd chooses what the
// replay does when its data runs out.
std::shared_ptr<SdrReplayBackend> replayBackend(SdrReplayBackend::AtEnd atEnd,
                                                const QStringList &devices = replayDevices)
{
    return std::make_shared<SdrReplayBackend>(QByteArray(), devices, atEnd,
                                              QDateTime::currentDateTimeUtc());
}

// Controls that can be changed only while the receiver is stopped.
const char *const tuningControls[] = {"sdrDopplerCorrection", "sdrDeviceCombo", "sdrPpmSpin",
                                      "sdrOffsetSpin"};

// Selects how failuresClearTheSwitchAndAreReported makes the start fail.
enum class Failure { Disconnected, OpenFails, InvalidIndex };

} // namespace

// Needed before Failure can be a QTest data column.
Q_DECLARE_METATYPE(Failure)

class SdrSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // So that QSettings() with no arguments, used by these tests, opens the same store the
        // program reads and writes.
        QCoreApplication::setOrganizationName(QStringLiteral("TARN-1 Team"));
        QCoreApplication::setApplicationName(QStringLiteral("TARNGNDAPP"));
        // Log files go to each test's working directory.
        Logger::instance().setLogDir(QString());
    }

    void switchIsDisabledWithoutADongle()
    {
        // The backend lists no devices at all.
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle, {}));
        QVERIFY(station.window);
        // The spy is attached after the window is built. wait returns once the thread emits its
        // first list.
        QSignalSpy listed(station.sdrThread, &SDRThread::sdrDevicesChanged);
        QVERIFY(listed.wait());
        QCOMPARE(station.value("sdrDeviceCombo", "count").toInt(), 0);
        QVERIFY(!station.value("sdrSwitch", "enabled").toBool());
        QCOMPARE(station.value("sdrSwitch", "text").toString(),
                 QStringLiteral("SDR demodulation is only allowed if a device is connected. "
                                "Refresh the devices after connecting one."));
        // The switch's text turns red while no device is listed.
        QCOMPARE(station.value("sdrSwitch", "palette").value<QPalette>().color(QPalette::Text),
                 QColor(Qt::red));
    }

    void deviceListShowsTheReceiversAndRefreshes()
    {
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        station.waitForDevices(replayDevices.size());
        QQuickItem *combo = station.find("sdrDeviceCombo");
        // The combo's width is fixed at 275, whatever device names it holds.
        QCOMPARE(combo->width(), 275.0);
        for (int i = 0; i < replayDevices.size(); ++i) {
            QString text;
            QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
            QCOMPARE(text, replayDevices[i]);
        }
        QVERIFY(station.value("sdrSwitch", "enabled").toBool());
        QCOMPARE(station.value("sdrSwitch", "text").toString(),
                 QStringLiteral("Demodulate Software Defined Radio"));
        QVERIFY(station.value("sdrSwitch", "palette").value<QPalette>().color(QPalette::Text) !=
                QColor(Qt::red));

        QSignalSpy listed(station.sdrThread, &SDRThread::sdrDevicesChanged);
        station.click("sdrRefreshButton");
        // Counted with no wait: the refresh emits sdrDevicesChanged before click returns.
        QCOMPARE(listed.count(), 1);
    }

    void tooltipsExplainTheControls_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("refresh")
            << QByteArray("sdrRefreshButton")
            << "Refresh the list of SDR devices you have connected to your computer";
        QTest::newRow("ppm") << QByteArray("sdrPpmSpin")
                             << "Allows you to set the PPM of your particular device.";
        QTest::newRow("offset") << QByteArray("sdrOffsetSpin")
                                << "Adds a constant frequency offset to the SDR's frequency.";
        QTest::newRow("doppler") << QByteArray("sdrDopplerSpin")
                                 << "Manual doppler input that is enabled when tracking is not on.";
    }

    void tooltipsExplainTheControls()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, text);
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        station.waitForDevices(replayDevices.size());
        QQuickItem *item = station.find(control.constData());
        QObject *tip = nullptr;
        // Keeps the last child that inherits QQuickToolTip. The QVERIFY fails if the control has
        // none.
        for (QObject *child : item->children()) {
            if (child->inherits("QQuickToolTip"))
                tip = child;
        }
        QVERIFY(tip);
        QCOMPARE(tip->property("text").toString(), text);
        QCOMPARE(tip->property("delay").toInt(), 1000);
        QCOMPARE(tip->property("timeout").toInt(), 5000);
        QVERIFY(!tip->property("visible").toBool());
        station.window->setHeight(1600); // every control in view, below the other groups
        QTest::mouseMove(station.window, QPoint(1, 1)); // the pointer enters the control below
        QTest::mouseMove(station.window, centreOf(item));
        // The tip appears after its 1000 ms delay once the pointer is over the control.
        QTRY_VERIFY(tip->property("visible").toBool());
    }

    void tickingWithoutAChosenDeviceAsksForOne()
    {
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        station.waitForDevices(replayDevices.size());
        // -1 leaves no device chosen in the combo.
        station.set("sdrDeviceCombo", "currentIndex", -1);
        station.click("sdrSwitch");
        QVERIFY(!station.switchOn());
        QVERIFY(!station.sdrThread->reading());
        QObject *dialog = station.dialog();
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(),
                 QStringLiteral("Error with SDR - No device chosen"));
        QCOMPARE(dialog->property("text").toString(),
                 QStringLiteral("Please pick a device before starting the operation."));
        // The device was never opened, because the switch refused before reaching the backend.
        QCOMPARE(station.replay->record().opens.load(), 0);
    }

    void tickingStartsTheChosenDeviceWithTheControls_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("ppm");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("doppler");
        QTest::addColumn<bool>("correction");
        QTest::addColumn<int>("ppmCalls");             // a zero correction is not set
        QTest::addColumn<int>("dopplerAfterTracking"); // doppler100 1000 Hz reported by tracking
        // Correction is off, so the manual 2000 Hz stays after tracking reports its Doppler. A
        // zero PPM means the PPM setter is never called.
        QTest::newRow("first device, manual Doppler") << 0 << 0 << 0 << 2000 << false << 0 << 2000;
        QTest::newRow("second device, Doppler from tracking")
            << 1 << -12 << -1500 << 35 << true << 1 << 4371; // 1000 × 4.3715, truncated
        // Each control at its limit. Correction is off, so -25000 stays after tracking.
        QTest::newRow("limits") << 1 << 225 << 25000 << -25000 << false << 1 << -25000;
    }

    void tickingStartsTheChosenDeviceWithTheControls()
    {
        QFETCH(int, device);
        QFETCH(int, ppm);
        QFETCH(int, offset);
        QFETCH(int, doppler);
        QFETCH(bool, correction);
        QFETCH(int, ppmCalls);
        QFETCH(int, dopplerAfterTracking);
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        station.waitForDevices(replayDevices.size());
        station.set("sdrDeviceCombo", "currentIndex", device);
        station.set("sdrPpmSpin", "value", ppm);
        station.set("sdrOffsetSpin", "value", offset);
        station.set("sdrDopplerSpin", "value", doppler);
        station.set("sdrDopplerCorrection", "checked", correction);

        station.click("sdrSwitch");
        QVERIFY(station.switchOn());
        QVERIFY(station.sdrThread->reading());
        const SdrReplayBackend::Record &record = station.replay->record();
        // Waits for buffers, so the open and tuning calls are recorded before they are compared.
        QTRY_VERIFY(record.buffers > 0);
        QCOMPARE(record.opens.load(), 1);
        QCOMPARE(record.openIndex.load(), device);
        // In the second row, 437150000 + (-1500) = 437148500 Hz.
        QCOMPARE(record.centerFrequency.load(), uint32_t(tarnpBaseFrequencyHz + offset));
        QCOMPARE(record.sampleRate.load(), 250000u);
        QCOMPARE(record.ppmCalls.load(), ppmCalls);
        QCOMPARE(record.ppm.load(), ppm);
        QCOMPARE(station.sdrThread->dopplerFrequency(), doppler);
        // The fifth argument is the 1000 Hz Doppler at 100 MHz. With correction on it becomes 1000
        // × 4.3715 = 4371.5, stored as 4371.
        station.sdrThread->trackingDataSlot(0, 0, 0, 0, 1000.0, QString(), QString());
        QCOMPARE(station.sdrThread->dopplerFrequency(), dopplerAfterTracking);

        // Running: the tuning and the satellite stay as they are; the switch can stop it.
        for (const char *name : tuningControls)
            QVERIFY2(!station.value(name, "enabled").toBool(), name);
        QVERIFY(!station.value("sdrDopplerSpin", "enabled").toBool());
        QVERIFY(!station.value("satelliteCombo", "enabled").toBool());
        QVERIFY(station.value("sdrSwitch", "enabled").toBool());
        QVERIFY(station.value("sdrRefreshButton", "enabled").toBool());

        station.click("sdrSwitch");
        QVERIFY(!station.switchOn());
        QVERIFY(!station.sdrThread->reading());
        // The device is closed on the SDR thread, so the close is awaited.
        QTRY_COMPARE(record.closes.load(), 1);
        for (const char *name : tuningControls)
            QVERIFY2(station.value(name, "enabled").toBool(), name);
        // The Doppler spin comes back only when automatic correction is off.
        QCOMPARE(station.value("sdrDopplerSpin", "enabled").toBool(), !correction);
        QVERIFY(station.value("satelliteCombo", "enabled").toBool());
        QVERIFY(!station.dialog()->property("visible").toBool());
    }

    void failuresClearTheSwitchAndAreReported_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unplugged while reading")
            << Failure::Disconnected << "Error with SDR - SDR has been disconnected"
            << "The SDR has been disconnected.\nPlease verify that it is connected properly and is "
               "not used by any other process."
            << "SDR error: The SDR was disconnected during operation.";
        QTest::newRow("cannot be opened")
            << Failure::OpenFails << "Error with SDR - Couldn't start SDR"
            << "We couldn't start the SDR.\nPlease verify that it is connected properly and is not "
               "used by any other process.\nYou may need to install some drivers and configure the "
               "device.\n\n" +
                   guide + "\n\nYou may also need to refresh the device list."
            << "SDR error: No valid device was found. Make sure it is connected and the necessary "
               "drivers are installed! " +
                   guide;
        QTest::newRow("index beyond the list")
            << Failure::InvalidIndex << "Error with SDR - Invalid device"
            << "You have attempted to start a non-existent SDR device. Please refresh the device "
               "list and try again."
            << "SDR error: SDR was attempted to start with an invalid index.";
    }

    void failuresClearTheSwitchAndAreReported()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, logLine);
        auto backend =
            replayBackend(failure == Failure::Disconnected ? SdrReplayBackend::AtEnd::Fail
                                                           : SdrReplayBackend::AtEnd::Idle);
        // Only the OpenFails row makes opening the device fail.
        backend->setOpenFails(failure == Failure::OpenFails);
        SdrStation station(backend);
        station.waitForDevices(replayDevices.size());
        station.set("sdrDeviceCombo", "currentIndex", 0);
        station.click("sdrSwitch");
        if (failure == Failure::InvalidIndex) {
            QTRY_VERIFY(backend->record().buffers > 0);
            // Starts reading again with index 2, one past the last device, once the first session
            // is running.
            station.sdrThread->startReading(replayDevices.size(), 0, 0, 0, false);
        }
        QTRY_VERIFY(!station.switchOn());
        QVERIFY(!station.sdrThread->reading());
        QObject *dialog = station.dialog();
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), title);
        QCOMPARE(dialog->property("text").toString(), text);
        const QStringList lines = station.logLines();
        // Exactly one SDR error line is logged. It must end with ": " followed by the expected
        // message.
        QCOMPARE(lines.filter(QStringLiteral(": SDR error: ")).size(), 1);
        QVERIFY2(lines.filter(QStringLiteral(": SDR error: ")).first().endsWith(": " + logLine),
                 qPrintable(lines.join('\n')));
        // Every open is matched by a close, even when the start fails.
        QTRY_COMPARE(backend->record().closes.load(), backend->record().opens.load());
    }

    // "Record" records each session the switch starts: the size grows in the footer, the
    // recording is complete when the receiver stops; it can be changed only while stopped.
    void recordSwitchRecordsEachSession()
    {
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        station.waitForDevices(replayDevices.size());
        QObject *footer = station.find("recordingLabel");
        // Recording is switched on before the session starts. It only sets the thread's flag, so
        // the footer stays hidden.
        station.click("sdrRecordSwitch");
        QVERIFY(station.sdrThread->record());
        QVERIFY(!footer->property("visible").toBool());

        station.set("sdrDeviceCombo", "currentIndex", 1);
        station.click("sdrSwitch");
        // Recording cannot be switched while the receiver runs.
        QVERIFY(!station.value("sdrRecordSwitch", "enabled").toBool());
        // Waits until at least 2 × 262144 = 524288 bytes have been recorded, so the footer has a
        // size to show.
        QTRY_VERIFY(station.sdrThread->recordingBytes() >= 2 * 262144);
        QVERIFY(footer->property("visible").toBool());
        QVERIFY2(footer->property("text").toString().contains(
                     QRegularExpression("^Recording: \\d+\\.\\d MB$")),
                 qPrintable(footer->property("text").toString()));

        station.click("sdrSwitch");
        // The byte count returns to 0 once the session's recording is finished.
        QTRY_COMPARE(station.sdrThread->recordingBytes(), 0);
        QVERIFY(!footer->property("visible").toBool());
        QVERIFY(station.value("sdrRecordSwitch", "enabled").toBool());
        // The recordings folder sits in the station's scratch working directory.
        const QDir recordings(station.dir.filePath("recordings"));
        const QStringList metas = recordings.entryList({"sdr_*.sigmf-meta"});
        QCOMPARE(metas.size(), 1);
        // The offset is 0, so the name ends with _437150000Hz.sigmf-meta.
        QVERIFY2(
            metas.first().endsWith(QStringLiteral("_%1Hz.sigmf-meta").arg(tarnpBaseFrequencyHz)),
            qPrintable(metas.first()));
        QFile meta(recordings.filePath(metas.first()));
        QVERIFY(meta.open(QIODevice::ReadOnly));
        const QJsonObject global =
            QJsonDocument::fromJson(meta.readAll()).object().value("global").toObject();
        // core:hw names the device chosen at index 1.
        QCOMPARE(global.value("core:hw").toString(), replayDevices[1]);
        QVERIFY(global.contains("core:sha512"));

        // Off: the next session is not recorded.
        station.click("sdrRecordSwitch");
        QVERIFY(!station.sdrThread->record());
        station.click("sdrSwitch");
        QTRY_VERIFY(station.replay->record().buffers > 0);
        station.click("sdrSwitch");
        // The unrecorded session adds no file: there is still one meta file.
        QCOMPARE(recordings.entryList({"sdr_*.sigmf-meta"}).size(), 1);
    }

    void recordFailureIsReportedAndReceptionGoesOn()
    {
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        station.waitForDevices(replayDevices.size());
        // A file where the folder of recordings would be.
        QFile blocker(station.dir.filePath("recordings"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        station.click("sdrRecordSwitch");
        station.set("sdrDeviceCombo", "currentIndex", 0);
        station.click("sdrSwitch");
        QTRY_VERIFY(station.dialog()->property("visible").toBool());
        QCOMPARE(station.dialog()->property("title").toString(),
                 QStringLiteral("Error with SDR - Recording"));
        QCOMPARE(station.dialog()->property("text").toString(),
                 QStringLiteral("Cannot make the folder recordings"));
        // Reception goes on after the recording error, with the switch still on.
        QVERIFY(station.switchOn());
        QVERIFY(station.sdrThread->reading());
        QVERIFY(
            station.logLines().filter(": SDR error: Cannot make the folder recordings").size() ==
            1);
    }

    void dopplerFieldIsManualOnlyWithoutCorrection()
    {
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        QVERIFY(station.value("sdrDopplerSpin", "enabled").toBool());
        station.set("sdrDopplerSpin", "value", 1500);
        // Each change to the spin reaches the thread at once, negative values included.
        QCOMPARE(station.sdrThread->dopplerFrequency(), 1500);
        station.set("sdrDopplerSpin", "value", -20);
        QCOMPARE(station.sdrThread->dopplerFrequency(), -20);
        station.set("sdrDopplerCorrection", "checked", true);
        QVERIFY(!station.value("sdrDopplerSpin", "enabled").toBool());
        station.set("sdrDopplerCorrection", "checked", false);
        QVERIFY(station.value("sdrDopplerSpin", "enabled").toBool());
    }

    void controlsFillFromTheSavedSettings_data()
    {
        QTest::addColumn<QVariantList>("stored"); // offset, PPM, automatic DF, DF, record
        QTest::addColumn<QVariantList>("shown");
        // Values at the limits of each spin are shown as stored.
        QTest::newRow("upper limits") << QVariantList{25000, 225, true, 25000, true}
                                      << QVariantList{25000, 225, true, 25000, true};
        QTest::newRow("lower limits") << QVariantList{-25000, -225, false, -25000, false}
                                      << QVariantList{-25000, -225, false, -25000, false};
        // One past each limit: the numeric spins fall back to 0, and the booleans are shown as
        // stored.
        QTest::newRow("just beyond")
            << QVariantList{25001, -226, true, -25001, true} << QVariantList{0, 0, true, 0, true};
        QTest::newRow("far beyond") << QVariantList{-90000, 1000, false, 2000000, false}
                                    << QVariantList{0, 0, false, 0, false};
        QTest::newRow("within") << QVariantList{-1235, 17, false, 3005, true}
                                << QVariantList{-1235, 17, false, 3005, true};
    }

    void controlsFillFromTheSavedSettings()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QVariantList, shown);
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle),
                           {{"SDR/offset", stored[0]},
                            {"SDR/PPM", stored[1]},
                            {"SDR/automaticDFTracking", stored[2]},
                            {"SDR/DF", stored[3]},
                            {"SDR/record", stored[4]}});
        QCOMPARE(station.value("sdrOffsetSpin", "value").toInt(), shown[0].toInt());
        QCOMPARE(station.value("sdrPpmSpin", "value").toInt(), shown[1].toInt());
        QCOMPARE(station.value("sdrDopplerCorrection", "checked").toBool(), shown[2].toBool());
        QCOMPARE(station.value("sdrDopplerSpin", "value").toInt(), shown[3].toInt());
        QCOMPARE(station.value("sdrRecordSwitch", "checked").toBool(), shown[4].toBool());
        // The stored record flag also reaches the SDR thread, not only the switch.
        QCOMPARE(station.sdrThread->record(), shown[4].toBool());
    }

    // "Receiver" is one choice for both paths, shown in the Soundcard and the SDR groups: the
    // saved choice reaches both receivers, a change in either group shows in the other and goes
    // to both, it is saved, and it cannot change while a path demodulates.
    void receiverChoiceIsSharedByBothPaths()
    {
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle),
                           {{"Receiver/decision", QStringLiteral("soft")}});
        auto *soundCard = station.contextObject<AudioInDemodulatorThread>("soundCardDemodulator");
        QCOMPARE(station.value("sdrReceiverCombo", "currentIndex").toInt(), 1);
        QCOMPARE(station.value("soundcardReceiverCombo", "currentIndex").toInt(), 1);
        QCOMPARE(station.value("sdrReceiverCombo", "currentText").toString(),
                 QStringLiteral("Soft decision"));
        QCOMPARE(station.sdrThread->receiver(), ReceiverKind::SoftDecision);
        QCOMPARE(soundCard->receiver(), ReceiverKind::SoftDecision);

        // Invokes activated(0) as a user's pick in the soundcard group would. The SDR group and
        // both threads must follow.
        QMetaObject::invokeMethod(station.find("soundcardReceiverCombo"), "activated",
                                  Q_ARG(int, 0));
        QCOMPARE(station.value("sdrReceiverCombo", "currentIndex").toInt(), 0);
        QCOMPARE(station.value("sdrReceiverCombo", "currentText").toString(),
                 QStringLiteral("Standard"));
        QCOMPARE(station.sdrThread->receiver(), ReceiverKind::Standard);
        QCOMPARE(soundCard->receiver(), ReceiverKind::Standard);
        QVERIFY(station.saveSettings());
        // The choice is saved as the lowercase word "standard".
        QCOMPARE(QSettings().value("Receiver/decision").toString(), QStringLiteral("standard"));

        QMetaObject::invokeMethod(station.find("sdrReceiverCombo"), "activated", Q_ARG(int, 1));
        QVERIFY(station.saveSettings());
        QCOMPARE(QSettings().value("Receiver/decision").toString(), QStringLiteral("soft"));

        station.waitForDevices(replayDevices.size());
        station.set("sdrDeviceCombo", "currentIndex", 0);
        station.click("sdrSwitch");
        QVERIFY(station.switchOn());
        // While the SDR demodulates, neither group can change the receiver.
        QVERIFY(!station.value("sdrReceiverCombo", "enabled").toBool());
        QVERIFY(!station.value("soundcardReceiverCombo", "enabled").toBool());
        QTRY_VERIFY(station.replay->record().buffers > 0);
        station.click("sdrSwitch");
        QVERIFY(station.value("sdrReceiverCombo", "enabled").toBool());
        QVERIFY(station.value("soundcardReceiverCombo", "enabled").toBool());
    }

    void savingStoresTheValuesAndLoadingRestoresThem()
    {
        SdrStation station(replayBackend(SdrReplayBackend::AtEnd::Idle));
        station.set("sdrOffsetSpin", "value", -1235);
        station.set("sdrPpmSpin", "value", 17);
        station.set("sdrDopplerCorrection", "checked", true);
        station.set("sdrDopplerSpin", "value", 3005);
        station.set("sdrRecordSwitch", "checked", true);
        QObject *page = station.window->findChild<QObject *>("settingsPage");
        QVariant saved;
        // saveSettings returns true once the values are written to the store.
        QMetaObject::invokeMethod(page, "saveSettings", Q_RETURN_ARG(QVariant, saved));
        QVERIFY(saved.toBool());
        {
            QSettings store;
            QCOMPARE(store.value("SDR/offset").toInt(), -1235);
            QCOMPARE(store.value("SDR/PPM").toInt(), 17);
            QCOMPARE(store.value("SDR/automaticDFTracking").toBool(), true);
            QCOMPARE(store.value("SDR/DF").toInt(), 3005);
            QCOMPARE(store.value("SDR/record").toBool(), true);
        }

        station.set("sdrOffsetSpin", "value", 0);
        station.set("sdrPpmSpin", "value", 0);
        station.set("sdrDopplerCorrection", "checked", false);
        station.set("sdrDopplerSpin", "value", 0);
        station.set("sdrRecordSwitch", "checked", false);
        // settingsHandler is taken from the root context of the engine that built the window.
        QObject *handler = qvariant_cast<QObject *>(
            station.graph->engine().rootContext()->contextProperty("settingsHandler"));
        // Reloading must bring the saved values back over the zeroed controls.
        QMetaObject::invokeMethod(handler, "loadSettings", Q_ARG(bool, true));
        QCOMPARE(station.value("sdrOffsetSpin", "value").toInt(), -1235);
        QCOMPARE(station.value("sdrPpmSpin", "value").toInt(), 17);
        QVERIFY(station.value("sdrDopplerCorrection", "checked").toBool());
        QCOMPARE(station.value("sdrDopplerSpin", "value").toInt(), 3005);
        QVERIFY(station.value("sdrRecordSwitch", "checked").toBool());
    }
};

int main(int argc, char *argv[])
{
    // As on a desktop: the offscreen platform does not ask for hover effects.
    qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    // Created after the hover variable is set, so Quick Controls reads it when it starts.
    QApplication application(argc, argv);
    SdrSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sdrsettings.moc"
