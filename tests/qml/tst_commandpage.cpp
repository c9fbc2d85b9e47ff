// The command page, the command dialogs and the command tracker of a build with the uplink on:
// the program's window on its real object graph with "uplinkEnabled" set in the QML context.
// Accepted dialogs hand their packet to the real link's queueUplink, which checks and describes
// it and refuses it at the uplink gate (uplinkCommandRefused shows what would have gone up).

#include "commandtracker.h"
#include "gndconnection.h"
#include "gndstandin.h"
#include "logger.h"
#include "messagecapture.h"
#include "stationwindow.h"
#include "uplinkpackets.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace t1obc;

namespace {

// The menu entries of "Create command", in order.
enum Entry {
    // Each value is the entry's index in the menu; open passes it straight to itemAt, so this
    // order must match the menu's.
    Ping,
    Toggle,
    Reset,
    ComParameters,
    Spectrum,
    OpenAntenna,
    AntennaSuccess,
    Beacon,
    FileDownloadRequest,
    Measurement,
    FileDelete,
    Custom
};

// Every object below root, through both object and visual children (views and repeaters make
// items without an object parent).
QObject *findNamed(QObject *root, const QString &name)
{
    // Gives null for a null root, which happens when page() is asked for while the waterfall has
    // replaced the command page.
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // The search is depth first: object children come before a window's content item and before
    // visual children, and the first object with the name wins.
    for (QObject *child : root->children()) {
        if (QObject *found = findNamed(child, name))
            return found;
    }
    // Items inside a window are reached through its content item.
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        return findNamed(window->contentItem(), name);
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findNamed(child, name))
                return found;
        }
    }
    return nullptr;
}

// A window of the program that is shown.
QQuickWindow *shownWindow(const QString &name)
{
    // Gives the first visible window with that object name. Hidden windows are skipped, so a
    // dialog that has closed but still exists counts as gone. The cast gives null for a window
    // that is not a QQuickWindow.
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->objectName() == name && window->isVisible())
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

// One change to a dialog's control: set a property, or with property "activated" choose the
// combo's entry value as the user does.
struct Edit
{
    // The objectName of the control, looked up inside the dialog with findNamed.
    QString name;
    QByteArray property;
    QVariant value;
};
using Edits = QList<Edit>;

struct UplinkStation : Station
{
    // This is a default member initializer, so it runs after the Station base is constructed and
    // the lookup sees the finished object graph.
    GNDConnection *link = contextObject<GNDConnection>("gndConnection");

    // Stored settings go in with the waterfall off at start-up, since the command page is only
    // present while the waterfall is hidden.
    explicit UplinkStation(QVariantMap stored = {})
        : Station(withoutWaterfall(stored), {}, nullptr, {{"uplinkEnabled", true}})
    {
    }
    // Static because it runs in the base-class initializer list, before the object exists; insert
    // overrides any waterfall value the caller stored.
    static QVariantMap withoutWaterfall(QVariantMap stored)
    {
        stored.insert("Soundcard/showWaterfallOnStartup", false);
        return stored;
    }
    // Looked up again on every call, so it follows the page as it is destroyed and created anew.
    QObject *page() { return find("commandPage"); }

    // Chooses the entry of "Create command"; the dialog it opens.
    QQuickWindow *open(Entry entry)
    {
        // Null if the menu is missing or invoking triggered on the entry fails. Otherwise the
        // result is whichever commandDialog window is visible afterwards, which is null if none
        // opened.
        QObject *menu = findNamed(page(), "createCommandMenu");
        if (!menu || !QMetaObject::invokeMethod(itemAt(menu, entry), "triggered"))
            return nullptr;
        return openDialog();
    }
    QQuickWindow *openDialog() { return shownWindow(QStringLiteral("commandDialog")); }
};

QObject *control(QQuickWindow *dialog, const QString &name)
{
    return findNamed(dialog, name);
}

// Stops at the first missing control or property that cannot be set and returns false, leaving the
// later edits unapplied. QObject::setProperty returns false for a property that is not declared,
// so a misspelt property name fails here instead of quietly adding a dynamic property.
bool apply(QQuickWindow *dialog, const Edits &edits)
{
    for (const Edit &edit : edits) {
        QObject *target = control(dialog, edit.name);
        if (!target) {
            qWarning("no control %s", qPrintable(edit.name));
            return false;
        }
        // The index is set first and activated is then invoked with it, as a user's choice does;
        // setting currentIndex alone does not emit activated, so handlers that react to a user
        // pick would not run.
        if (edit.property == "activated") {
            target->setProperty("currentIndex", edit.value);
            QMetaObject::invokeMethod(target, "activated", Q_ARG(int, edit.value.toInt()));
        } else if (!target->setProperty(edit.property, edit.value)) {
            qWarning("cannot set %s.%s", qPrintable(edit.name), edit.property.constData());
            return false;
        }
    }
    return true;
}

// OK or Cancel of the dialog's button box.
void finish(QQuickWindow *dialog, bool accept)
{
    // Emits the button box's accepted or rejected signal directly, so the dialog's handlers run
    // without a click.
    QMetaObject::invokeMethod(control(dialog, "commandButtons"), accept ? "accepted" : "rejected");
}

// Expected bytes start from a default-constructed record and carry only the listed changes, so
// every other field the dialog builds must equal the record's default.
template <typename Record, typename Change> QByteArray recordBytes(Change change)
{
    Record record;
    change(record);
    return record.toByteArray();
}

// UTC seconds since the epoch, the unit of the timestamp properties the tests set and read.
qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// Needed so that an Edits column can be added with addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(Edits)

class CommandPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Logger::instance().setLogDir(QString()); }

    void pageAndTrackerEntriesAreThereWithTheUplinkOn()
    {
        UplinkStation station;
        QVERIFY(station.page());
        QCOMPARE(
            itemTexts(station.find("optionsMenu")),
            (QStringList{"Save settings (Ctrl+S)", "Load packets (Ctrl+O)",
                         "Hide bottom section (Ctrl+H)", "Show waterfall (Ctrl+W)",
                         "Show commands (Ctrl+M)", "Open command tracker (Ctrl+T)", "About ..."}));

        QCOMPARE(itemTexts(findNamed(station.page(), "createCommandMenu")),
                 (QStringList{"Ping", "Toggle", "Reset", "Set communication parameters",
                              "Start spectrum analyzer", "Open antenna",
                              "Antenna open success signal", "Set beacon", "File download",
                              "Start measurement", "Delete file", "Custom"}));

        // The waterfall takes the bottom section's place.
        station.find("showWaterfallBox")->setProperty("checked", true);
        // The swap is not immediate, so QTRY_VERIFY polls until the page is gone and then until it
        // is back.
        QTRY_VERIFY(!station.page());
        station.find("showWaterfallBox")->setProperty("checked", false);
        QTRY_VERIFY(station.page());
    }

    void connectionControlsFollowTheLink()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        UplinkStation station;
        QObject *page = station.page();
        // Every name passed in has to exist on the page, since findNamed's result is used without
        // a check.
        const auto visible = [page](const char *name) {
            return findNamed(page, name)->property("visible").toBool();
        };
        // Before connecting, the queue buttons and the disconnect button are hidden and the
        // address fields and connect button are shown; after connecting the two groups swap.
        for (const char *hidden : {"clearQueueButton", "sendQueueButton", "disconnectButton"})
            QVERIFY2(!visible(hidden), hidden);
        QVERIFY(visible("ipField") && visible("portField") && visible("connectButton"));

        // Connected after the decoder's start-up reset, the link announces the sync frames' rate
        // and length once, as it connects.
        QTRY_VERIFY_WITH_TIMEOUT(station.listeningForSync, 10000);
        findNamed(page, "ipField")->setProperty("text", "127.0.0.1");
        findNamed(page, "portField")->setProperty("text", QString::number(server.port()));
        // Invoking the button's clicked signal runs its handler as a click would.
        QMetaObject::invokeMethod(findNamed(page, "connectButton"), "clicked");
        // Connecting does not finish inside the click, so the state is polled.
        QTRY_VERIFY(station.link->isConnected());
        QTRY_VERIFY(visible("disconnectButton"));
        for (const char *shown : {"clearQueueButton", "sendQueueButton"})
            QVERIFY2(visible(shown), shown);
        for (const char *hidden : {"ipField", "portField", "connectButton"})
            QVERIFY2(!visible(hidden), hidden);
        QCOMPARE(findNamed(page, "connectionStatus")->property("text").toString(),
                 QStringLiteral("Connected to 127.0.0.1:%1").arg(server.port()));

        // Sending the queue opens no window while the uplink stays off in the link.
        QSignalSpy sent(station.link, &GNDConnection::newCommandSent);
        QMetaObject::invokeMethod(findNamed(page, "sendQueueButton"), "clicked");
        // Created after the send click, so only the clear click's change signal is counted; the
        // count is checked without waiting, so the signal has to come out during the click.
        QSignalSpy cleared(station.link, &GNDConnection::commandListChanged);
        QMetaObject::invokeMethod(findNamed(page, "clearQueueButton"), "clicked");
        QCOMPARE(cleared.size(), 1);
        // The server's whole input is the one announcement made on connecting, so neither click
        // wrote anything to the socket.
        QTRY_COMPARE(server.received(), QByteArray("b\ni0070\n"));
        QCOMPARE(sent.size(), 0);
    }

    void acceptedDialogQueuesItsPacket_data()
    {
        // The columns hold the menu entry as an int, the edits to apply, and the description and
        // bytes expected as the two arguments of uplinkCommandRefused.
        QTest::addColumn<int>("entry");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("payload");

        // Dialogs with nothing to edit queue the record's default bytes.
        QTest::newRow("ping") << int(Ping) << Edits{} << "Ping" << UplinkPingPacket().toByteArray();
        QTest::newRow("antenna success") << int(AntennaSuccess) << Edits{} << "Antenna success"
                                         << UplinkAntennaOpenSuccessPacket().toByteArray();
        QTest::newRow("toggle") << int(Toggle) << Edits{{"toggleTypeCombo", "currentIndex", 1}}
                                << "Toggle SDC" << recordBytes<UplinkTogglePacket>([](auto &r) {
                                       r.setToggleType(UplinkToggleType_SDC);
                                   });
        QTest::newRow("reset") << int(Reset) << Edits{{"resetTypeCombo", "currentIndex", 4}}
                               << "Reset TID" << recordBytes<UplinkResetPacket>([](auto &r) {
                                      r.setResetType(UplinkResetType_TID);
                                  });
        // Combo indexes map to values: data rate index 7 is 125000 bps, and power level index 13
        // is 50 mW, shown as 0x0D in the description.
        QTest::newRow("COM parameters")
            << int(ComParameters)
            << Edits{{"dataRateCombo", "currentIndex", 7}, {"powerLevelCombo", "currentIndex", 13}}
            << "COM set params - TXDR: 125000 bps TXPL:50 mW (0x0D)"
            << recordBytes<UplinkSetComParametersPacket>([](auto &r) {
                   r.setTxDataRate(ComTxDatarate_125000bps);
                   r.setTxPowerLevel(ComTxPowerLevel_50mW);
               });
        // Activating preset 4 fills in 432 to 438 MHz; with the RBW at 2 the step is 1500. The
        // record's start timestamp keeps its default, and the description shows TS: 0.
        QTest::newRow("spectrum, ISM-400 now")
            << int(Spectrum)
            << Edits{{"presetCombo", "activated", 4}, {"measurementIdSpin", "value", 9}}
            << "SPA: ISM-400, step: 1500, TS: 0, ID: 9"
            << recordBytes<UplinkStartSpectrumAnalyzerPacket>([](auto &r) {
                   r.setStartFrequency(432000000);
                   r.setStopFrequency(438000000);
                   r.setRbw(2);
                   r.setStepSize(1500);
                   r.setMeasurementIdentifier(9);
               });
        // With howCombo at index 0 the battery time is set, and both capacitor times are expected
        // as zero.
        QTest::newRow("antenna from the battery")
            << int(OpenAntenna)
            << Edits{{"howCombo", "currentIndex", 0}, {"dischargeTimeSpin", "value", 3000}}
            << "Open antenna from battery - PWM duration: 3000 ms"
            << recordBytes<UplinkOpenAntennaPacket>([](auto &r) {
                   r.setBatteryPwmTime(3000);
                   r.setCapacitorPwmChargeTime(0);
                   r.setCapacitorPwmDischargeTime(0);
               });
        // There is no howCombo edit here; the expected record sets only the two capacitor times
        // and keeps the default battery time.
        QTest::newRow("antenna with capacitors")
            << int(OpenAntenna)
            << Edits{{"chargeTimeSpin", "value", 120000}, {"dischargeTimeSpin", "value", 8000}}
            << "Open antenna from battery and capacitor - Charge: 120000 ms, discharge: 8000 ms"
            << recordBytes<UplinkOpenAntennaPacket>([](auto &r) {
                   r.setCapacitorPwmChargeTime(120000);
                   r.setCapacitorPwmDischargeTime(8000);
               });
        QTest::newRow("beacon fragment")
            << int(Beacon)
            << Edits{{"messageField", "text", "TARN-1"}, {"positionSpin", "value", 10}}
            << "Set beacon - Starting at: 10 , message: \"TARN-1\""
            << recordBytes<UplinkSetBeaconPacket>([](auto &r) {
                   r.setStartIndex(10);
                   r.setBeaconFragment(QStringLiteral("TARN-1"));
               });
        // Clearing sends start index 80 with an empty fragment instead of the dialog's message.
        QTest::newRow("beacon cleared")
            << int(Beacon) << Edits{{"clearBeaconSwitch", "checked", true}} << "Set beacon - Clear"
            << recordBytes<UplinkSetBeaconPacket>([](auto &r) {
                   r.setStartIndex(80);
                   r.setBeaconFragment(QString());
               });
        // Every control of the request is edited; data rate index 2 is 2500 bps, and the delete
        // switch becomes 1 in the record.
        QTest::newRow("file download by ID")
            << int(FileDownloadRequest)
            << Edits{{"useFileIdSwitch", "checked", true},  {"fileIdSpin", "value", 5},
                     {"fromStartSwitch", "checked", false}, {"offsetSpin", "value", 434},
                     {"wholeFileSwitch", "checked", false}, {"lengthSpin", "value", 2048},
                     {"dataRateCombo", "currentIndex", 2},  {"deleteSwitch", "checked", true}}
            << "File download: TXDR: 2500 bps, ID: 5, offset: 434, length: 2048, delete!"
            << recordBytes<UplinkFileDownloadRequestPacket>([](auto &r) {
                   r.setFileId(5);
                   r.setName(QString());
                   r.setOffset(434);
                   r.setLength(2048);
                   r.setTxDataRate(ComTxDatarate_2500bps);
                   r.setShouldDelete(1);
               });
        // With the ID switch off, only the name differs from the record's defaults.
        QTest::newRow("file download by name")
            << int(FileDownloadRequest)
            << Edits{{"useFileIdSwitch", "checked", false}, {"fileNameField", "text", "meas_3"}}
            << "File download: TXDR: 5000 bps, name: \"meas_3\""
            << recordBytes<UplinkFileDownloadRequestPacket>(
                   [](auto &r) { r.setName(QStringLiteral("meas_3")); });
        QTest::newRow("measurement")
            << int(Measurement)
            << Edits{{"measurementIdSpin", "value", 5},
                     {"durationSpin", "value", 30},
                     {"solar", "checked", true},
                     {"solarInterval", "value", 10},
                     {"solar_selectTemperature", "checked", true},
                     {"mpu", "checked", true},
                     {"mpuInterval", "value", 200},
                     {"mpu_selectMpu2Gyroscope", "checked", true},
                     {"usePcu2Switch", "checked", true}}
            << "Measurement request" << recordBytes<UplinkMeasurementRequestPacket>([](auto &r) {
                   r.setMeasurementIdentifier(5);
                   r.setDurationMinutes(30);
                   r.setIntervalSolarSec(10);
                   // auto deduces a value and not a reference, so each sub-record is a copy that
                   // has to be set back.
                   auto solar = r.solar();
                   solar.setSelectTemperature(1);
                   r.setSolar(solar);
                   // The spin's 200 becomes 2 in this decisecond field, the spin value divided by
                   // 100.
                   r.setIntervalMpuDecisec(2);
                   auto mpu = r.mpu();
                   mpu.setSelectMpu2Gyroscope(1);
                   r.setMpu(mpu);
                   auto pcu = r.pcu();
                   pcu.setUsePcu2(1);
                   r.setPcu(pcu);
               });
        QTest::newRow("file delete")
            << int(FileDelete)
            << Edits{{"fileNameField", "text", "log"}, {"filterSwitch", "checked", true}}
            << "File delete: log (filter)" << recordBytes<UplinkFileDeletePacket>([](auto &r) {
                   r.setFileName(QStringLiteral("log"));
                   r.setFileNameIsFilter(1);
               });
        // Custom text is padded with zero bytes to 64 bytes in all: five letters and 59 zeros.
        QTest::newRow("custom text")
            << int(Custom) << Edits{{"customCommandField", "text", "HELLO"}} << "Custom"
            << QByteArray("HELLO") + QByteArray(59, '\0');
    }

    void acceptedDialogQueuesItsPacket()
    {
        QFETCH(int, entry);
        QFETCH(Edits, edits);
        QFETCH(QString, description);
        QFETCH(QByteArray, payload);
        UplinkStation station;
        // Attached before the dialog opens, so the single refusal caused by accepting is counted;
        // the count is checked without waiting, so the refusal happens inside finish.
        QSignalSpy refused(station.link, &GNDConnection::uplinkCommandRefused);
        QQuickWindow *dialog = station.open(static_cast<Entry>(entry));
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Create command"));
        QVERIFY(apply(dialog, edits));
        finish(dialog, true);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(0).toString(), description);
        QCOMPARE(refused.first().at(1).toByteArray(), payload);
        // Accepting closes the dialog, and the test polls until shownWindow no longer finds it
        // visible.
        QTRY_VERIFY(!station.openDialog());
    }

    void customCommandIsQueuedAsText()
    {
        UplinkStation station;
        QQuickWindow *dialog = station.open(Custom);
        QVERIFY(apply(dialog, {{"customCommandField", "text", "RAW"}}));
        finish(dialog, true);
        // For custom text the dialog's packet property stays a QString and is not turned into
        // bytes.
        QCOMPARE(dialog->property("packet").userType(), int(QMetaType::QString));
        QCOMPARE(dialog->property("packet").toString(), QStringLiteral("RAW"));
    }

    void cancelKeepsThePacketTheDialogWasOpenedWith()
    {
        UplinkStation station;
        // Opens the next beacon dialog, reads its message and cancels it, so the lambda leaves no
        // dialog open and queues nothing.
        const auto messageOfNext = [&station] {
            QQuickWindow *dialog = station.open(Beacon);
            const QString text = control(dialog, "messageField")->property("text").toString();
            finish(dialog, false);
            return text;
        };
        QQuickWindow *dialog = station.open(Beacon);
        QVERIFY(apply(dialog, {{"messageField", "text", "EDITED"}}));
        finish(dialog, false);
        // The cancelled edit is dropped, and the next dialog shows the message it would have
        // opened with anyway.
        QCOMPARE(messageOfNext(), QStringLiteral("hello world"));

        dialog = station.open(Beacon);
        QVERIFY(apply(dialog, {{"messageField", "text", "KEPT"}}));
        finish(dialog, true);
        // An accepted packet becomes the starting point of the next dialog of the same type.
        QCOMPARE(messageOfNext(), QStringLiteral("KEPT"));
        // The next dialog of another type starts from its own defaults.
        dialog = station.open(Toggle);
        QCOMPARE(control(dialog, "toggleTypeCombo")->property("currentIndex").toInt(), 3);
    }

    void clearedBeaconOpensCleared()
    {
        UplinkStation station;
        QQuickWindow *dialog = station.open(Beacon);
        QVERIFY(apply(dialog, {{"clearBeaconSwitch", "checked", true}}));
        finish(dialog, true);
        dialog = station.open(Beacon);
        // The accepted clear comes back with the message and position rows hidden.
        QVERIFY(control(dialog, "clearBeaconSwitch")->property("checked").toBool());
        QVERIFY(!control(dialog, "messageRow")->property("visible").toBool());
        QVERIFY(!control(dialog, "positionRow")->property("visible").toBool());
    }

    void beaconPositionLeavesRoomForTheMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("maximum");
        // The limit is 80 minus the message length, counting at least one character: 80 - 15 = 65
        // and 80 - 20 = 60, while the empty and the one-character message both give 79.
        QTest::newRow("empty") << "" << 79;
        QTest::newRow("one character") << "A" << 79;
        QTest::newRow("15 characters") << "ABCDEFGHIJKLMNO" << 65;
        QTest::newRow("20 characters") << "ABCDEFGHIJKLMNOPQRST" << 60;
    }

    void beaconPositionLeavesRoomForTheMessage()
    {
        QFETCH(QString, message);
        QFETCH(int, maximum);
        UplinkStation station;
        QQuickWindow *dialog = station.open(Beacon);
        QVERIFY(apply(dialog, {{"messageField", "text", message}}));
        QCOMPARE(control(dialog, "positionSpin")->property("to").toInt(), maximum);
    }

    void downloadTimeBecomesADelay_data()
    {
        QTest::addColumn<qint64>("aheadSeconds");
        QTest::addColumn<int>("relativeTime");
        // The time set on the row becomes a delay from now. A past time is clamped to 0, and a
        // time beyond the field is clamped to 16777215, the 24-bit maximum.
        QTest::newRow("in the past") << qint64(-100) << 0;
        QTest::newRow("ten minutes") << qint64(600) << 600;
        QTest::newRow("beyond the field") << qint64(20000000) << 16777215;
    }

    void downloadTimeBecomesADelay()
    {
        QFETCH(qint64, aheadSeconds);
        QFETCH(int, relativeTime);
        UplinkStation station;
        QSignalSpy refused(station.link, &GNDConnection::uplinkCommandRefused);
        QQuickWindow *dialog = station.open(FileDownloadRequest);
        QObject *timeRow = control(dialog, "downloadTimeRow");
        // setProperty returns false if the row has no declared timestamp property.
        QVERIFY(timeRow->setProperty("timestamp", nowSeconds() + aheadSeconds));
        finish(dialog, true);
        QCOMPARE(refused.size(), 1);
        // The refused bytes are parsed back into a record so the relative time can be read from
        // them.
        const auto request =
            UplinkFileDownloadRequestPacket::fromBytes(refused.first().at(1).toByteArray());
        // A second may pass between setting the time and accepting.
        QVERIFY2(qAbs(int(request.relativeTime()) - relativeTime) <= 1,
                 qPrintable(QString::number(request.relativeTime())));
    }

    void spectrumPresetFollowsTheBoxes()
    {
        UplinkStation station;
        QQuickWindow *dialog = station.open(Spectrum);
        QObject *preset = control(dialog, "presetCombo");
        // The default packet's range is the DVB-T preset.
        QCOMPARE(preset->property("currentIndex").toInt(), 1);
        QVERIFY(apply(dialog, {{"presetCombo", "activated", 4}}));
        QCOMPARE(control(dialog, "startFrequencySpin")->property("value").toInt(), 432000000);
        QCOMPARE(control(dialog, "stopFrequencySpin")->property("value").toInt(), 438000000);
        QCOMPARE(preset->property("currentIndex").toInt(), 4);
        // A start of 433 MHz matches no preset, so the combo drops to Custom.
        QVERIFY(apply(dialog, {{"startFrequencySpin", "value", 433000000}}));
        QCOMPARE(preset->property("currentIndex").toInt(), 0);
        QVERIFY(apply(dialog, {{"rbwSpin", "value", 3}}));
        // The step follows the RBW: 3 gives 3000 here, where 2 gave 1500 in the spectrum row of
        // the queued-packet data.
        QCOMPARE(control(dialog, "stepSizeText")->property("text").toString(),
                 QStringLiteral("3000"));
        finish(dialog, true);

        // The next dialog opens on "Custom" with that range.
        dialog = station.open(Spectrum);
        preset = control(dialog, "presetCombo");
        QCOMPARE(preset->property("currentIndex").toInt(), 0);
        QCOMPARE(control(dialog, "startFrequencySpin")->property("value").toInt(), 433000000);
        QCOMPARE(control(dialog, "stopFrequencySpin")->property("value").toInt(), 438000000);
        QCOMPARE(control(dialog, "rbwSpin")->property("value").toInt(), 3);
    }

    void spectrumAtALaterTime()
    {
        UplinkStation station;
        QSignalSpy refused(station.link, &GNDConnection::uplinkCommandRefused);
        QQuickWindow *dialog = station.open(Spectrum);
        const qint64 at = nowSeconds() + 3600;
        QVERIFY(apply(dialog, {{"sendNowSwitch", "checked", false},
                               {"measurementTimeRow", "timestamp", at}}));
        finish(dialog, true);
        // Unlike the download delay, the start timestamp is the absolute time in seconds, compared
        // as uint.
        QCOMPARE(UplinkStartSpectrumAnalyzerPacket::fromBytes(refused.first().at(1).toByteArray())
                     .startTimestamp(),
                 uint(at));
    }

    void sendTimeIsPickedInUtc()
    {
        UplinkStation station;
        QQuickWindow *dialog = station.open(Ping);
        // By default the send time is 0 and the command is sent once.
        QCOMPARE(dialog->property("when").toLongLong(), 0);
        QCOMPARE(dialog->property("repeat").toInt(), 1);
        QObject *timeRow = control(dialog, "sendTimeRow");
        control(dialog, "rightNowSwitch")->setProperty("checked", false);
        // Turning off the right-now switch seeds the row with the current time, within a second.
        QVERIFY(qAbs(timeRow->property("timestamp").toLongLong() - nowSeconds()) <= 1);
        QVERIFY(QMetaObject::invokeMethod(control(dialog, "changeTimeButton"), "clicked"));
        QQuickWindow *picker = nullptr;
        // The picker is created on demand below the time row, so the test polls for it by name and
        // then polls for it to be shown.
        QTRY_VERIFY((picker = qobject_cast<QQuickWindow *>(
                         findNamed(timeRow, "dateTimePickerDialog"))) != nullptr);
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->modality(), Qt::ApplicationModal);
        QVERIFY(apply(
            picker,
            {{"hourSpin", "value", 23}, {"minuteSpin", "value", 59}, {"secondSpin", "value", 58}}));
        // Today's UTC date is taken before accepting, and the expected time is that date at
        // 23:59:58 in UTC, so the picked clock time is read as UTC and not as local time.
        const QDate today = QDateTime::currentDateTimeUtc().date();
        QVERIFY(QMetaObject::invokeMethod(findNamed(picker, "pickerButtons"), "accepted"));
        const qint64 expected = QDateTime(today, QTime(23, 59, 58), Qt::UTC).toSecsSinceEpoch();
        QCOMPARE(timeRow->property("timestamp").toLongLong(), expected);
        QCOMPARE(dialog->property("when").toLongLong(), expected);
        // After accepting, the picker is destroyed and not only hidden, since findNamed has to
        // stop finding it.
        QTRY_VERIFY(!findNamed(timeRow, "dateTimePickerDialog"));
    }

    void pickerRefusesABadDayCount()
    {
        UplinkStation station;
        QQuickWindow *dialog = station.open(Ping);
        QObject *timeRow = control(dialog, "sendTimeRow");
        control(dialog, "rightNowSwitch")->setProperty("checked", false);
        QMetaObject::invokeMethod(control(dialog, "changeTimeButton"), "clicked");
        QObject *picker = nullptr;
        QTRY_VERIFY((picker = findNamed(timeRow, "dateTimePicker")) != nullptr);
        QObject *calendar = findNamed(picker, "pickerCalendar");
        // The calendar's upper limit before any day count has been given.
        QTRY_COMPARE(calendar->property("maximumDate").toDate(), QDate(2038, 1, 18));
        MessageCapture messages;
        // The QML function takes a var, hence the QVariant arguments; a negative count and a
        // fractional count are both refused.
        QMetaObject::invokeMethod(picker, "setMaxDateDiffDays", Q_ARG(QVariant, -1));
        QMetaObject::invokeMethod(picker, "setMaxDateDiffDays", Q_ARG(QVariant, 1.5));
        // Each refusal logs one debug message and leaves the maximum date as it was.
        QCOMPARE(messages.messages(QtDebugMsg),
                 (QStringList{"Invalid days parameter in maximumDateDiffDays: -1",
                              "Invalid days parameter in maximumDateDiffDays: 1.5"}));
        QCOMPARE(calendar->property("maximumDate").toDate(), QDate(2038, 1, 18));
        QMetaObject::invokeMethod(picker, "setMaxDateDiffDays", Q_ARG(QVariant, 10));
        // A valid count moves the maximum to that many days after the calendar's minimum date.
        QCOMPARE(calendar->property("maximumDate").toDate(),
                 calendar->property("minimumDate").toDate().addDays(10));
    }

    void trackerDialogShowsSentAndAcknowledgedCommands()
    {
        UplinkStation station;
        auto *tracker = station.contextObject<CommandTracker>("commandTracker");
        // Registers command 7 as sent and not yet acknowledged; the acknowledgement below uses the
        // same ID.
        tracker->newCommandSent(7, QStringLiteral("Ping"), QStringLiteral("2024-05-01T12:00:00Z"));
        QObject *menu = station.find("optionsMenu");
        // Index 5 is "Open command tracker (Ctrl+T)" in the options menu list checked in the first
        // test.
        QQuickItem *trackerItem = itemAt(menu, 5);
        QVERIFY(trackerItem->property("enabled").toBool());
        // The dialog is opened by triggering the item's action rather than the menu item itself.
        QVERIFY(QMetaObject::invokeMethod(trackerItem->property("action").value<QObject *>(),
                                          "trigger"));
        QQuickWindow *trackerWindow = nullptr;
        QTRY_VERIFY((trackerWindow = shownWindow("commandTrackerDialog")) != nullptr);
        QTRY_VERIFY(trackerWindow->isVisible());
        QCOMPARE(trackerWindow->title(), QStringLiteral("Command tracker"));
        QCOMPARE(trackerWindow->size(), QSize(450, 600));
        QObject *state = nullptr;
        QTRY_VERIFY((state = findNamed(trackerWindow, "acknowledgementText")) != nullptr);
        // An unacknowledged command shows in red, and turns green with its acknowledgement time
        // once the acknowledgement arrives.
        QCOMPARE(state->property("text").toString(), QStringLiteral("<b>Not yet acknowledged</b>"));
        QCOMPARE(state->property("color").value<QColor>(), QColor("red"));
        tracker->newCommandAcknowledged(7, QStringLiteral("2024-05-01T12:05:00Z"));
        QTRY_COMPARE(state->property("text").toString(),
                     QStringLiteral("<b>Acknowledged</b>: 2024-05-01T12:05:00Z"));
        QCOMPARE(state->property("color").value<QColor>(), QColor("green"));
    }
};

int main(int argc, char *argv[])
{
    // The QApplication is created by hand, and qExec receives argc and argv, so the usual test
    // command-line options still apply.
    QApplication application(argc, argv);
    CommandPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandpage.moc"
