/*
 * Drives the station's main window on its real object graph: the tabs, the options menu and its
 * shortcuts, the about text, settings loaded at start and written back, the save-on-exit and
 * failed-save dialogs, manual packet input, and the Packets tab with its rows, selection, detail
 * pane, copy menu, resizing, telemetry slots and rate footer. Each test builds a Station from a
 * settings map, and where needed from context objects that take the place of real ones. It then
 * acts on the QML items by object name and checks item properties, the PacketTableModel and the
 * QSettings store. Rows go into the table through feed, which calls newPacket directly, so most
 * tests need no decoder input. packetImage builds records whose bytes come from a serial number,
 * and that number tells rows and views apart in the checks.
 */
#include "buildsettings.h"
#include "downlinkpackets.h"
#include "logger.h"
#include "messagecapture.h"
#include "objectgraph.h"
#include "packettablemodel.h"
#include "recordvariants.h"
#include "satellitechanger.h"
#include "stationwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes the place of the packet decoder for the manual input dialog: records what it is given.
class PacketInputRecorder : public QObject
{
    Q_OBJECT
public:
    // One entry per call, as source and packet joined by a space, in the order of the calls.
    QStringList received;
    // Q_INVOKABLE so the QML dialog can call it by name, as it calls the object offered under
    // "packetDecoder".
    Q_INVOKABLE void manualPacketInput(const QString &source, const QString &packet)
    {
        received << source + QLatin1Char(' ') + packet;
    }
};

// The message box that a QtQuick.Dialogs message dialog shows in a widget application.
QMessageBox *visibleMessageBox()
{
    // Only widget windows are searched. The first visible message box wins, so each test answers
    // one box before it looks for the next.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    // Null while no box has appeared yet; the tests poll for it with QTRY_VERIFY.
    return nullptr;
}

// A decoded 128-byte packet of the given type whose timestamp and signature are made from serial.
QByteArray packetImage(int type, int serial)
{
    // All other bytes are zero. For serial 7 the detail views below show a timestamp of
    // 1970-01-01T00:00:07 UTC and a signature ending in 07. char() keeps only the low byte of
    // serial.
    QByteArray bytes(128, '\0');
    bytes[0] = char(type);
    bytes[1] = char(serial);
    bytes[127] = char(serial);
    return bytes;
}

template <typename Record> QVariant record(int type, int serial)
{
    // The bytes are parsed into the record type and wrapped in a QVariant, in which form the model
    // and QML receive packets.
    return QVariant::fromValue(Record::fromBytes(packetImage(type, serial)));
}

// One table row as the decoder emits it; the source tells rows apart.
void feed(PacketTableModel *model, const QString &source, const QString &satellite,
          const QVariant &packet, const QString &readable = QString())
{
    // The hex texts are made from the record's own bytes: the last 10 bytes for one column and the
    // whole record for the other. A 128-byte record thus gives 20 and 256 hex digits. Every fed
    // row carries a signal strength of -97.
    const QByteArray image = recordBytes(packet);
    model->newPacket(QStringLiteral("2024-05-01T12:00:00Z"), source, QStringLiteral("Telemetry"),
                     QStringLiteral("PRE-DECODED"), QString::fromLatin1(image.right(10).toHex().toUpper()),
                     satellite, QString::fromLatin1(image.toHex().toUpper()), readable, packet, -97);
}

// Thirteen window properties, four each for tarn1 and tarnp and five for hux1. The types list in
// emptyPacketsFillTheTelemetrySlotsAtStart follows this order entry by entry.
const QStringList telemetrySlots{
    "lastTelemetry1packet_tarn1", "lastTelemetry2packet_tarn1", "lastTelemetry3packet_tarn1",
    "lastTelemetry4packet_tarn1", "lastTelemetry1packet_tarnp", "lastTelemetry2packet_tarnp",
    "lastTelemetry3packet_tarnp", "lastTelemetry4packet_tarnp", "lastTelemetry1packet_hux1",
    "lastTelemetry2packet_hux1",  "lastTelemetry3packet_hux1",  "lastTelemetry4packet_hux1",
    "lastTelemetry5packet_hux1"};

// A snapshot keyed by slot name, compared as a whole so a packet that lands in the wrong slot
// shows as a mismatch.
QMap<QString, QByteArray> slotImages(QObject *window)
{
    QMap<QString, QByteArray> images;
    for (const QString &slot : telemetrySlots)
        images.insert(slot, recordBytes(window->property(slot.toLatin1().constData())));
    return images;
}

// Every item below item in the visual tree, depth first; items made by repeaters and views have
// no QObject parent there.
QList<QQuickItem *> descendants(QQuickItem *item)
{
    QList<QQuickItem *> items;
    // Each child comes before its own subtree, so the order follows the visual tree depth first.
    for (QQuickItem *child : item->childItems())
        items << child << descendants(child);
    return items;
}

// The Packets tab, shown in the station's window.
struct PacketsTab
{
    // Held by reference, so a PacketsTab must not outlive the Station it was made from.
    Station &station;
    QObject *page = nullptr;
    QQuickItem *list = nullptr;
    PacketTableModel *model = nullptr;

    explicit PacketsTab(Station &s) : station(s)
    {
        // Choosing the tab first makes its loader build the page, so the page can be looked up on
        // the next line. If the page is missing, list stays null.
        station.find("tabBar")->setProperty("currentIndex", 1);
        page = station.find("packetPage");
        list = page ? page->findChild<QQuickItem *>("tableList") : nullptr;
        model = station.packetTable();
    }

    QQuickItem *rowItem(int row)
    {
        QQuickItem *item = nullptr;
        // itemAtIndex gives null for rows the view has not created yet, which is why the tests
        // wait with QTRY_VERIFY(tab.rowItem(n)) before using a row.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, row));
        return item;
    }

    // The texts of a row's cells, left to right.
    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (QQuickItem *child : descendants(rowItem(row))) {
            // Only plain Text items count. Their tree order is what the expected lists treat as
            // left to right.
            if (qstrcmp(child->metaObject()->className(), "QQuickText") == 0)
                texts << child->property("text").toString();
        }
        return texts;
    }

    // Near the row's left end: the detail pane covers the right of the table.
    QPoint rowPoint(int row)
    {
        QQuickItem *item = rowItem(row);
        // Gives a point 20 px in from the left edge, at half height, in scene coordinates, because
        // mouse events are sent to the window. An empty point is returned for a row that does not
        // exist.
        return item ? item->mapToScene(QPointF(20, item->height() / 2)).toPoint() : QPoint();
    }

    // A real mouse click, so the row's own handlers run as they would for a user.
    void clickRow(int row) { QTest::mouseClick(station.window, Qt::LeftButton, {}, rowPoint(row)); }

    void click(const char *name)
    {
        QQuickItem *item = station.find<QQuickItem>(name);
        QVERIFY(item);
        // Clicks the item's centre through the window, so the item under the point gets the event,
        // unlike the signal emits in the ground-station tests.
        QTest::mouseClick(station.window, Qt::LeftButton, {}, centreOf(item));
    }

    QQuickItem *detailView()
    {
        // The loader's item, null while the loader has no source or nothing loaded.
        return station.find("detailViewLoader")->property("item").value<QQuickItem *>();
    }

    // The first rows of the detail view as "description: content", top to bottom.
    QStringList detailRows(int count)
    {
        QList<QQuickItem *> rows;
        for (QQuickItem *item : descendants(detailView())) {
            if (item->objectName() == QLatin1String("telemetryRow"))
                rows << item;
        }
        // Sorting by y gives screen order, which the tree order need not match.
        std::sort(rows.begin(), rows.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QStringList texts;
        for (QQuickItem *row : rows.mid(0, count)) {
            // Each telemetryRow is expected to hold both labels.
            texts << row->findChild<QObject *>("descriptionLabel")->property("text").toString()
                         + ": " + row->findChild<QObject *>("contentLabel")->property("text").toString();
        }
        return texts;
    }

    bool paneVisible() { return station.find("detailPane")->property("visible").toBool(); }
    // Empty when no packet view applies, as in the text-only and closed cases below.
    QString detailViewUrl() { return page->property("detailViewUrl").toString(); }
    QObject *readableText() { return station.find("readableText"); }
};

} // namespace

// Each slot builds its own Station, so windows, models and dialogs never carry over from one test
// to the next.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first slot, giving the logger an empty log folder before any window
    // exists.
    void initTestCase() { Logger::instance().setLogDir(QString()); }

    void opensTheWindowWithItsTabs()
    {
        Station station;
        QVERIFY(station.window);
        QCOMPARE(station.window->minimumSize(), QSize(800, 600));
        QVERIFY(station.window->isVisible());
        QObject *tabBar = station.find("tabBar");
        QVERIFY(tabBar);
        // Three tabs, with Settings chosen and shown at start.
        QCOMPARE(tabBar->property("count").toInt(), 3);
        QCOMPARE(tabBar->property("currentIndex").toInt(), 0);
        QCOMPARE(itemTexts(tabBar), (QStringList{"Settings", "Packets", "Status"}));
        QVERIFY(station.find("settingsPage")->property("visible").toBool());
        // The footer shows these values before any decoder change.
        QCOMPARE(station.find("datarateLabel")->property("text").toString(),
                 QStringLiteral("Datarate: 5000"));
        QCOMPARE(station.find("packetLengthLabel")->property("text").toString(),
                 QStringLiteral("Packet length: 333"));
    }

    void optionsMenuHasFiveEntriesWithUplinkOff()
    {
        Station station;
        QObject *menu = station.find("optionsMenu");
        QVERIFY(menu);
        QCOMPARE(itemTexts(menu),
                 (QStringList{"Save settings (Ctrl+S)", "Load packets (Ctrl+O)",
                              "Hide bottom section (Ctrl+H)", "Show waterfall (Ctrl+W)",
                              "About ..."}));
        QObject *button = station.find("optionsButton");
        QCOMPARE(button->property("text").toString(), QStringLiteral("Options ▼"));
        // Opening the menu turns the arrow up and disables the button while the menu stays open.
        QMetaObject::invokeMethod(menu, "open");
        QTRY_COMPARE(button->property("text").toString(), QStringLiteral("Options ▲"));
        QVERIFY(!button->property("enabled").toBool());
    }

    // With the uplink off, the shortcuts of the removed entries (Ctrl+M, Ctrl+T) do nothing.
    void shortcutsActLikeTheirMenuEntries_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("waterfall");
        QTest::addColumn<bool>("manualInput");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Ctrl+H hides the waterfall")
            << QStringList{"Ctrl+H"} << false << false << false;
        QTest::newRow("Ctrl+W shows it again")
            << QStringList{"Ctrl+H", "Ctrl+W"} << true << false << false;
        QTest::newRow("Ctrl+O opens the manual input")
            << QStringList{"Ctrl+O"} << true << true << false;
        QTest::newRow("Ctrl+S saves the settings")
            << QStringList{"Ctrl+S"} << true << false << true;
        QTest::newRow("Ctrl+M and Ctrl+T do nothing")
            << QStringList{"Ctrl+M", "Ctrl+T"} << true << false << false;
    }
    void shortcutsActLikeTheirMenuEntries()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, waterfall);
        QFETCH(bool, manualInput);
        QFETCH(bool, saved);
        Station station;
        // Key sequences go to the active window, so shortcuts fire only once it has been
        // activated.
        station.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(station.window));
        for (const QString &key : keys)
            QTest::keySequence(station.window, QKeySequence(key));
        QCOMPARE(station.find("audioInWaterfall")->property("visible").toBool(), waterfall);
        QObject *manualInputDialog = station.find("manualInputDialog");
        QCOMPARE(manualInputDialog && manualInputDialog->property("visible").toBool(), manualInput);
        // The key is looked for in the store itself, so it is present only if a save ran.
        QCOMPARE(QSettings().contains("Misc/satelliteIndex"), saved);
        // Both loaders stay inactive whatever keys were pressed, since the uplink is off.
        QVERIFY(!station.find("commandTrackerLoader")->property("active").toBool());
        QVERIFY(!station.find("commandPageLoader")->property("active").toBool());
    }

    void aboutDialogNamesTheProjectContacts()
    {
        Station station;
        // The expected text below takes the contact details from the same BuildSettings constants
        // the window uses.
        QCOMPARE(station.find("aboutDialog")->property("title").toString(),
                 QStringLiteral("About GND Client Software"));
        QCOMPARE(
            station.find("aboutDialog")->property("text").toString(),
            QStringLiteral("This program was created for the purpose of tracking and collecting "
                           "telemetry from TARN-1, TARN-P and HUX-1.\n\nIf you encounter any "
                           "issues, please get in contact with us at %1!\n\nStay up to date "
                           "through %2")
                .arg(QString::fromUtf8(BuildSettings::contactEmail),
                     QString::fromUtf8(BuildSettings::webPage)));
    }

    // Every group the page shows is read at start and written back in one save, unchanged.
    void settingsPageWritesBackWhatItLoaded()
    {
        // One entry per group that the page shows; a group that is not read back or written back
        // shows as a mismatch on its key.
        const QVariantMap stored{{"Waterfall/adaptiveColoring", false},
                                 {"Waterfall/scalingFactor", 250},
                                 {"Waterfall/sampleCount", 2048},
                                 {"Soundcard/showWaterfallOnStartup", false},
                                 {"Tracking/satelliteId", 43210},
                                 {"Tracking/stationElev", 120},
                                 {"SDR/offset", 1500},
                                 {"SDR/PPM", -12},
                                 {"SDR/automaticDFTracking", true},
                                 {"SDR/DF", 300},
                                 {"Radio/baudRate", 9600},
                                 {"Radio/offset", -250},
                                 {"Radio/model", "TS-2000"},
                                 {"Radio/shouldRadioTurnOn", true},
                                 {"Radio/hamlibModel", 1020},
                                 {"Rotator/baudRate", 1200},
                                 {"Rotator/canDo180Elev", true},
                                 {"Rotator/azStopPoint", 180},
                                 {"Rotator/shouldPark", true},
                                 {"Rotator/parkingAz", 45},
                                 {"Rotator/parkingElev", 10},
                                 {"Misc/newPacketsAtEnd", true},
                                 {"Misc/saveSettingsOnExit", 1},
                                 {"Misc/satelliteIndex", 2},
                                 {"Upload/username", "ground-op"},
                                 {"Upload/automaticUploadFrequency", 12},
                                 {"GroundStation/reconnectAutomatically", true}};
        Station station(stored);
        {
            QSettings store;
            store.clear();
        }
        QVERIFY(station.saveSettings());
        QSettings store;
        // Values are compared as text, so ints and bools written back match however the store
        // returns them. Pairing each value with its key names the key in a failure.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            QCOMPARE(qMakePair(it.key(), store.value(it.key()).toString()),
                     qMakePair(it.key(), it.value().toString()));
    }

    void savedSatelliteIsAppliedAtStart_data()
    {
        QTest::addColumn<QVariant>("storedIndex");
        QTest::addColumn<QString>("title");
        QTest::addColumn<SatelliteChanger::Satellites>("satellite");
        QTest::newRow("nothing stored") << QVariant() << "TARN-P GND Client Software"
                                        << SatelliteChanger::Satellites::TARNP;
        QTest::newRow("TARN-1, the combo's first row")
            << QVariant(0) << "TARN-1 GND Client Software" << SatelliteChanger::Satellites::TARN1;
        QTest::newRow("HUX-1") << QVariant(2) << "HUX-1 GND Client Software"
                               << SatelliteChanger::Satellites::HUX1;
        // An index outside the combo's rows falls back to its first row, unlike "nothing stored",
        // which gives TARN-P.
        QTest::newRow("out of range") << QVariant(7) << "TARN-1 GND Client Software"
                                      << SatelliteChanger::Satellites::TARN1;
    }

    void savedSatelliteIsAppliedAtStart()
    {
        QFETCH(QVariant, storedIndex);
        QFETCH(QString, title);
        QFETCH(SatelliteChanger::Satellites, satellite);
        QVariantMap stored;
        if (storedIndex.isValid())
            stored.insert("Misc/satelliteIndex", storedIndex);
        Station station(stored);
        QCOMPARE(station.window->title(), title);
        QCOMPARE(station.satelliteChanger()->satellite(), satellite);
        // The window's currentSatellite holds the enum's value as an int, for example HUX1 as 2.
        QCOMPARE(station.window->property("currentSatellite").toInt(), static_cast<int>(satellite));
    }

    void choosingASatelliteRetitlesAndSwitchesFilesOnce()
    {
        Station station({{"Misc/satelliteIndex", 1}});
        // Created after start, so only the change made by the key press is counted.
        QSignalSpy prefixes(station.satelliteChanger(), &SatelliteChanger::newFilePrefix);
        QQuickItem *combo = station.find<QQuickItem>("satelliteCombo");
        QVERIFY(combo);
        combo->forceActiveFocus();
        // The key goes to the window and reaches the combo through its focus, moving from index 1
        // to 2.
        QTest::keyClick(station.window, Qt::Key_Down);
        QCOMPARE(combo->property("currentIndex").toInt(), 2);
        QCOMPARE(station.window->title(), QStringLiteral("HUX-1 GND Client Software"));
        // One emission with "hux1": the change must not announce a new prefix twice.
        QCOMPARE(prefixes.count(), 1);
        QCOMPARE(prefixes.first().first().toString(), QStringLiteral("hux1"));
        QCOMPARE(station.window->property("currentSatellite").toInt(), 2);
    }

    void settingsAreSavedFromThePage()
    {
        Station station({{"Misc/saveSettingsOnExit", 1}});
        QObject *page = station.find("settingsPage");
        // The stored 1 means "never", per the next test's comment, which is why the Never button
        // starts checked.
        QCOMPARE(page->property("saveSettingsOnExit").toInt(), 1);
        QVERIFY(station.find("saveNeverButton")->property("checked").toBool());
        station.find("saveAlwaysButton")->setProperty("checked", true);
        QVariant saved;
        QMetaObject::invokeMethod(page, "saveSettings", Q_RETURN_ARG(QVariant, saved));
        QVERIFY(saved.toBool());
        QSettings store;
        // Checking Always stores 0. The satellite keeps the index it was started with.
        QCOMPARE(store.value("Misc/saveSettingsOnExit").toInt(), 0);
        QCOMPARE(store.value("Misc/satelliteIndex").toInt(), 1);
        // Radio/model was not in the settings map, so this is the value the page had by default.
        QCOMPARE(store.value("Radio/model").toString(), QStringLiteral("FT-817"));
    }

    // "Save settings on exit": 0 always, 1 never, 2 ask; a stored value outside these chooses
    // "Ask". The exit dialog is answered on its message box, as the user does.
    void closingFollowsTheSaveOnExitChoice_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("answer"); // QMessageBox::NoButton: no dialog is expected
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("quits");
        QTest::newRow("Always: saves and closes")
            << 0 << int(QMessageBox::NoButton) << true << false;
        QTest::newRow("Never: closes without saving")
            << 1 << int(QMessageBox::NoButton) << false << false;
        QTest::newRow("Ask, Yes: saves and quits") << 2 << int(QMessageBox::Yes) << true << true;
        QTest::newRow("Ask, No: quits without saving")
            << 2 << int(QMessageBox::No) << false << true;
        QTest::newRow("Ask, Cancel: stays open") << 2 << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("unknown stored value: asks, No quits without saving")
            << 7 << int(QMessageBox::No) << false << true;
    }

    void closingFollowsTheSaveOnExitChoice()
    {
        QFETCH(int, stored);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(bool, quits);
        // A row with NoButton as its answer expects no dialog at all.
        const bool asks = answer != QMessageBox::NoButton;
        Station station({{"Misc/saveSettingsOnExit", stored}});
        QQmlApplicationEngine &engine = station.graph->engine();
        // The request to quit (Qt.quit()) is observed here; passed on to the application, it
        // would end every later event loop of this test process.
        QVERIFY(QObject::disconnect(&engine, &QQmlEngine::quit, nullptr, nullptr));
        QSignalSpy quitRequests(&engine, &QQmlEngine::quit);
        QObject *dialog = station.find("exitDialog");
        QVERIFY(!dialog->property("visible").toBool());
        QVERIFY(!QSettings().contains("Radio/model")); // written only by saving

        // While the dialog asks, the window stays visible; it closes only for Always and Never.
        station.window->close();
        QCOMPARE(station.window->isVisible(), asks);
        QTRY_COMPARE(dialog->property("visible").toBool(), asks);
        if (asks) {
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = visibleMessageBox()));
            QCOMPARE(box->text(), QStringLiteral("Do you want to save your settings?"));
            // The answer is kept as an int in the data row and cast back to a button here.
            QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
            QTRY_VERIFY(!dialog->property("visible").toBool());
        }

        // Only the Ask rows that answer Yes or No request to quit.
        QCOMPARE(quitRequests.count(), quits ? 1 : 0);
        QCOMPARE(QSettings().contains("Radio/model"), saved);
        // Cancel must keep the window open as well as skip the save.
        if (answer == QMessageBox::Cancel)
            QVERIFY(station.window->isVisible());
    }

    // A save that the store refuses says why in a message box wherever it was started, and the
    // log says it too. Saving for quitting asks whether to quit anyway: Yes quits, No stays.
    void aFailedSaveShowsWhy_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("exitChoice");
        QTest::addColumn<int>("answer"); // QMessageBox::Ok when only informed
        QTest::addColumn<bool>("quits");
        QTest::newRow("Ctrl+S") << "Ctrl+S" << 1 << int(QMessageBox::Ok) << false;
        QTest::newRow("Save settings") << "menu" << 1 << int(QMessageBox::Ok) << false;
        QTest::newRow("exit, Always, quit anyway") << "close" << 0 << int(QMessageBox::Yes) << true;
        QTest::newRow("exit, Always, stay") << "close" << 0 << int(QMessageBox::No) << false;
        QTest::newRow("exit, Ask, Yes, stay") << "close" << 2 << int(QMessageBox::No) << false;
    }

    void aFailedSaveShowsWhy()
    {
        QFETCH(QString, how);
        QFETCH(int, exitChoice);
        QFETCH(int, answer);
        QFETCH(bool, quits);
        Station station({{"Misc/saveSettingsOnExit", exitChoice}});
        QQmlApplicationEngine &engine = station.graph->engine();
        // The quit request is observed instead of passed on, for the reason given in the previous
        // test.
        QVERIFY(QObject::disconnect(&engine, &QQmlEngine::quit, nullptr, nullptr));
        QSignalSpy quitRequests(&engine, &QQmlEngine::quit);
        // Collects the messages logged from here on; the reason must appear among the warnings
        // exactly once.
        MessageCapture messages;
        // A folder where the settings file belongs: the store cannot be written.
        const QString file = QSettings().fileName();
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        // The reason names the settings file, so the expected text is built from the same path.
        const QString reason = QStringLiteral("Could not write the settings to ") + file +
                               QStringLiteral(": a folder stands where the file belongs");

        if (how == "Ctrl+S") {
            station.window->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(station.window));
            QTest::keySequence(station.window, QKeySequence("Ctrl+S"));
        } else if (how == "menu") {
            // The first menu entry is Save. Its action is triggered directly, without opening the
            // menu.
            QQuickItem *saveItem = itemAt(station.find("optionsMenu"), 0);
            QCOMPARE(saveItem->property("text").toString(),
                     QStringLiteral("Save settings (Ctrl+S)"));
            QMetaObject::invokeMethod(saveItem->property("action").value<QObject *>(), "trigger");
        } else {
            station.window->close();
            // With Ask, the exit box comes first. Yes starts the save that fails.
            if (exitChoice == 2) {
                QMessageBox *exitBox = nullptr;
                QTRY_VERIFY((exitBox = visibleMessageBox()));
                QTest::mouseClick(exitBox->button(QMessageBox::Yes), Qt::LeftButton);
            }
        }
        QMessageBox *box = nullptr;
        // The title check skips an exit box that may still be found, and picks the failure box.
        QTRY_VERIFY((box = visibleMessageBox()) &&
                    box->windowTitle() == QStringLiteral("Settings not saved"));
        const bool quitting = how == "close";
        QCOMPARE(box->text(),
                 reason + (quitting ? QStringLiteral("\n\nQuit without saving them?") : QString()));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QVERIFY(station.window->isVisible());
        // Nothing quits before the failure box is answered.
        QCOMPARE(quitRequests.count(), 0);
        // For the rows that are only informed, the answer is Ok.
        QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
        QTRY_VERIFY(!station.find("saveFailedDialog")->property("visible").toBool());
        QCOMPARE(quitRequests.count(), quits ? 1 : 0);
        if (!quits)
            QVERIFY(station.window->isVisible());
        QCOMPARE(messages.warnings().filter(reason).size(), 1);
    }

    void manualInputFeedsTheLastFieldOfEveryLine()
    {
        PacketInputRecorder decoder;
        // The recorder is offered under the context name "packetDecoder" in place of the real
        // decoder.
        Station station({}, {{"packetDecoder", &decoder}});
        QObject *menu = station.find("optionsMenu");
        // The second menu entry is Load packets.
        QQuickItem *loadItem = itemAt(menu, 1);
        QVERIFY(loadItem->property("enabled").toBool());
        QMetaObject::invokeMethod(loadItem->property("action").value<QObject *>(), "trigger");
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = station.find("manualInputDialog")));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QObject *text = dialog->findChild<QObject *>("manualInputText");
        // Only the last field of each line is sent: "0A0B0C" from the five-field line, "DEADBEEF"
        // from the padded one. Empty and blank lines send nothing, and each call gets the source
        // "MANUAL".
        text->setProperty("text", "2020-03-01T12:00:00Z Audio 1250 BPS 0A0B0C\n\n   \n  DEADBEEF  \n");
        QMetaObject::invokeMethod(dialog, "accept");
        QCOMPARE(decoder.received, (QStringList{"MANUAL 0A0B0C", "MANUAL DEADBEEF"}));
        // Accepting clears the text, so the next use starts empty.
        QCOMPARE(text->property("text").toString(), QString());
    }

    void typedPacketReachesTheTableThroughTheDecoder()
    {
        // Index 1 selects TARN-P, which decides the satellite the row names and the record type
        // the decoder builds.
        Station station({{"Misc/satelliteIndex", 1}});
        QQmlContext *context = station.graph->engine().rootContext();
        auto *model = qvariant_cast<PacketTableModel *>(context->contextProperty("packetTableModel"));
        auto *decoder = qvariant_cast<QObject *>(context->contextProperty("packetDecoder"));
        // The whole 128-byte image as upper-case hex, as a user would paste it.
        const QString hex = QString::fromLatin1(packetImage(3, 7).toHex().toUpper());
        QMetaObject::invokeMethod(decoder, "manualPacketInput", Q_ARG(QString, "MANUAL"),
                                  Q_ARG(QString, hex));
        // QTRY waits until the decoder's row reaches the model.
        QTRY_COMPARE(model->rowCount(), 1);
        const QModelIndex row = model->index(0, 0);
        QCOMPARE(row.data(259).toString(), QStringLiteral("Telemetry 3/4"));
        QCOMPARE(row.data(260).toString(), QStringLiteral("PRE-DECODED"));
        QCOMPARE(row.data(262).toString(), QStringLiteral("TARN-P"));
        QCOMPARE(row.data(263).toString(), hex);
        QCOMPARE(row.data(264).userType(), qMetaTypeId<t1obc::OnboardTelemetryPacketPA>());
        QVERIFY(model->readableQString(0).contains(QStringLiteral(" === Telemetry3 ===")));
    }

    void packetsTabIsBuiltWhenFirstShownAndKept()
    {
        Station station;
        QObject *loader = station.find("packetPageLoader");
        // The page is not built until the tab is first shown.
        QVERIFY(!loader->property("active").toBool());
        QObject *tabBar = station.find("tabBar");
        tabBar->setProperty("currentIndex", 1);
        QObject *page = station.find("packetPage");
        QVERIFY(page);
        QVERIFY(loader->property("visible").toBool());
        QVERIFY(!station.find("settingsPage")->property("visible").toBool());
        tabBar->setProperty("currentIndex", 2);
        QVERIFY(!loader->property("visible").toBool());
        tabBar->setProperty("currentIndex", 1);
        // Switching away only hides the loader; coming back finds the same page object.
        QCOMPARE(station.find("packetPage"), page);
    }

    void fedRowsAppearInThePacketsTab()
    {
        Station station;
        PacketsTab tab(station);
        QVERIFY(tab.list);
        // -1 means no row is selected.
        QCOMPARE(tab.list->property("currentIndex").toInt(), -1);
        feed(tab.model, "first", "TARN-1",
             record<t1obc::SolarPanelTelemetryPacket>(t1obc::DownlinkPacketType_Telemetry1, 1));
        // A row with no record and a signal strength of 0. Being newer, it ends up on top.
        tab.model->newPacket("2024-05-01T12:00:01Z", "Audio 1250 BPS", "TX Sync", "-", "", "TARN-P",
                             "AA", "=== Sync packet ===", QVariant(), 0);
        QTRY_COMPARE(tab.list->property("count").toInt(), 2);
        QTRY_VERIFY(tab.rowItem(1));
        // Each row shows six texts. The two hex arguments are not among them.
        QCOMPARE(tab.rowTexts(0), (QStringList{"2024-05-01T12:00:01Z", "Audio 1250 BPS", "TX Sync",
                                               "-", "TARN-P", "0"}));
        QCOMPARE(tab.rowTexts(1), (QStringList{"2024-05-01T12:00:00Z", "first", "Telemetry",
                                               "PRE-DECODED", "TARN-1", "-97"}));
        QCOMPARE(tab.list->property("currentIndex").toInt(), -1);
        QVERIFY(!tab.paneVisible());

        const QPalette palette = station.find("packetTable")->property("palette").value<QPalette>();
        // The alternating colours must differ for the checks below to tell rows apart.
        QVERIFY(palette.color(QPalette::AlternateBase) != palette.color(QPalette::Base));
        const auto colour = [&tab](int row) { return tab.rowItem(row)->property("color").value<QColor>(); };
        QCOMPARE(colour(0), palette.color(QPalette::AlternateBase));
        QCOMPARE(colour(1), palette.color(QPalette::Base));
        tab.clickRow(0);
        // Clicking a row gives it the highlight colour and leaves the other row's colour as it
        // was.
        QCOMPARE(colour(0), palette.color(QPalette::Highlight));
        QCOMPARE(colour(1), palette.color(QPalette::Base));
    }

    void artworkIsHiddenForHux1()
    {
        Station station;
        PacketsTab tab(station);
        QObject *art = station.find("packetTableArt");
        QVERIFY(art->property("visible").toBool());
        QCOMPARE(art->property("opacity").toDouble(), 0.07);
        // Setting currentSatellite to 2 hides the artwork behind the table.
        station.window->setProperty("currentSatellite", 2);
        QVERIFY(!art->property("visible").toBool());
    }

    void clickingARowSelectsItUntilEscapeOrClose()
    {
        Station station;
        PacketsTab tab(station);
        tab.model->newPacket("2024-05-01T12:00:01Z", "Audio 1250 BPS", "TX Sync", "-", "", "TARN-P",
                             "AA", "=== Sync packet ===\n\n5000 bps, mode: RA128", QVariant(), 0);
        feed(tab.model, "second", "TARN-1",
             record<t1obc::SolarPanelTelemetryPacket>(t1obc::DownlinkPacketType_Telemetry1, 1));
        QTRY_VERIFY(tab.rowItem(1));

        // Clicking selects both the model row and the list's current index. It also gives the list
        // active focus, which Escape needs below.
        tab.clickRow(1);
        QCOMPARE(tab.model->selectedRow(), 1);
        QCOMPARE(tab.list->property("currentIndex").toInt(), 1);
        QVERIFY(tab.list->hasActiveFocus());
        QVERIFY(tab.paneVisible());
        QVERIFY(tab.readableText()->property("visible").toBool());
        QCOMPARE(tab.readableText()->property("text").toString(),
                 QStringLiteral("=== Sync packet ===\n\n5000 bps, mode: RA128"));

        QTest::keyClick(station.window, Qt::Key_Escape);
        QCOMPARE(tab.model->selectedRow(), -1);
        QCOMPARE(tab.list->property("currentIndex").toInt(), -1);
        QVERIFY(!tab.paneVisible());

        // The old-style SIGNAL form is used because doubleClicked is declared in QML and has no
        // C++ member to point at.
        QSignalSpy doubleClicks(station.find("packetTable"), SIGNAL(doubleClicked()));
        // A double click selects its row as well as emitting the signal.
        QTest::mouseDClick(station.window, Qt::LeftButton, {}, tab.rowPoint(0));
        QCOMPARE(doubleClicks.count(), 1);
        QCOMPARE(tab.model->selectedRow(), 0);
        QVERIFY(tab.paneVisible());
        tab.click("closeDetailsButton");
        QCOMPARE(tab.model->selectedRow(), -1);
        QVERIFY(!tab.paneVisible());
        // Closing also clears the view URL, so the loader drops its view.
        QCOMPARE(tab.detailViewUrl(), QString());
    }

    void detailPaneShowsTheViewOfThePacketKind_data()
    {
        // An empty view means no QML view is loaded. rows lists the first detail rows expected,
        // top to bottom.
        QTest::addColumn<QString>("satellite");
        QTest::addColumn<QVariant>("packet");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("rows");
        using namespace t1obc;
        const QString time = "Timestamp: 1970-01-01T00:00:07 UTC";
        const QString signature = "Signature: 00000000000000000007";
        QTest::newRow("TARN-1 solar") << "TARN-1"
            << record<SolarPanelTelemetryPacket>(DownlinkPacketType_Telemetry1, 7)
            << "qrc:/packets/tarn1/SolarTelemetryView.qml"
            << QStringList{time, signature, "ACK1: ID=0 (RSSI=-131 dBm)"};
        QTest::newRow("HUX-1 solar") << "HUX-1"
            << record<SolarPanelTelemetryPacket>(DownlinkPacketType_Telemetry1, 7)
            << "qrc:/packets/hux1/SolarTelemetryView.qml"
            << QStringList{time, signature, "ACK1: ID=0 (RSSI=-131dBm)"};
        QTest::newRow("TARN-P PCU") << "TARN-P"
            << record<PcuTelemetryPacket>(DownlinkPacketType_Telemetry2, 7)
            << "qrc:/packets/tarnp/PcuTelemetryView.qml"
            << QStringList{time, signature, "ACK1: ID=0 (RSSI=-131 dBm)"};
        QTest::newRow("TARN-1 onboard") << "TARN-1"
            << record<OnboardTelemetryPacket>(DownlinkPacketType_Telemetry3, 7)
            << "qrc:/packets/tarn1/OnboardTelemetryView.qml" << QStringList{time, signature};
        QTest::newRow("HUX-1 onboard") << "HUX-1"
            << record<OnboardTelemetryPacketPA>(DownlinkPacketType_Telemetry3, 7)
            << "qrc:/packets/hux1/OnboardTelemetryView.qml" << QStringList{time, signature};
        QTest::newRow("TARN-P beacon") << "TARN-P"
            << record<BeaconPacketPA>(DownlinkPacketType_Beacon, 7)
            << "qrc:/packets/tarnp/BeaconView.qml" << QStringList{time, signature};
        QTest::newRow("HUX-1 battery") << "HUX-1"
            << record<BatteryPacketA>(DownlinkPacketType_Telemetry3_A, 7)
            << "qrc:/packets/hux1/BatteryView.qml" << QStringList{time};
        // QVariant(false) is not a record, so only the readable text can be shown.
        QTest::newRow("a kind without a record: text") << "TARN-P" << QVariant(false) << ""
                                                       << QStringList();
        QTest::newRow("a sync frame: text") << "TARN-1" << QVariant() << "" << QStringList();
        QTest::newRow("a view kind of no known satellite: nothing") << "UNSET"
            << record<SolarPanelTelemetryPacket>(DownlinkPacketType_Telemetry1, 7) << ""
            << QStringList();
    }

    void detailPaneShowsTheViewOfThePacketKind()
    {
        QFETCH(QString, satellite);
        QFETCH(QVariant, packet);
        QFETCH(QString, view);
        QFETCH(QStringList, rows);
        // Text is shown only when there is no view and the satellite is known; an "UNSET" row
        // shows neither.
        const bool showsText = view.isEmpty() && satellite != QLatin1String("UNSET");
        Station station;
        PacketsTab tab(station);
        // Fed first, so the newer row pushes it down to row 1, the row that is clicked.
        feed(tab.model, "selected", satellite, packet, "readable text\nof the packet");
        // Another packet above it, which is not the one shown.
        feed(tab.model, "newer", satellite, record<t1obc::PcuTelemetryPacket>(t1obc::DownlinkPacketType_Telemetry2, 8));
        QTRY_VERIFY(tab.rowItem(1));
        tab.clickRow(1);
        QVERIFY(tab.paneVisible());
        QCOMPARE(tab.detailViewUrl(), view);
        QObject *loader = station.find("detailViewLoader");
        QCOMPARE(loader->property("source").toUrl().toString(), view);
        // The loader is visible only when it has a view to load.
        QCOMPARE(loader->property("visible").toBool(), !view.isEmpty());
        QCOMPARE(tab.readableText()->property("visible").toBool(), showsText);
        if (showsText)
            QCOMPARE(tab.readableText()->property("text").toString(),
                     QStringLiteral("readable text\nof the packet"));
        if (!view.isEmpty()) {
            QTRY_VERIFY(tab.detailView());
            // The view receives the same record bytes that were fed.
            QCOMPARE(recordBytes(tab.detailView()->property("packet")), recordBytes(packet));
            // QTRY waits for the view to lay out its rows after loading.
            QTRY_COMPARE(tab.detailRows(rows.size()), rows);
        } else {
            QVERIFY(!tab.detailView());
        }
    }

    void selectingTheSamePacketKeepsItsView()
    {
        Station station;
        PacketsTab tab(station);
        using namespace t1obc;
        const QVariant pcu = record<PcuTelemetryPacket>(DownlinkPacketType_Telemetry2, 1);
        // Rows from the top: d, c, b, a. Each row's readable text names it.
        feed(tab.model, "a", "TARN-1", pcu, "a");
        feed(tab.model, "b", "TARN-1", pcu, "b");
        feed(tab.model, "c", "TARN-P", pcu, "c");
        feed(tab.model, "d", "TARN-1", record<PcuTelemetryPacket>(DownlinkPacketType_Telemetry2, 2), "d");
        QTRY_VERIFY(tab.rowItem(3));
        const auto shown = [&tab] { return tab.page->property("currentPacketString").toString(); };
        tab.clickRow(3);
        QCOMPARE(shown(), QStringLiteral("a"));
        // A QPointer becomes null when the view is destroyed, which is what the wait further down
        // checks for.
        QPointer<QQuickItem> view = tab.detailView();
        QVERIFY(view);
        tab.clickRow(2);
        QCOMPARE(tab.model->selectedRow(), 2);
        // Row b has the same bytes and satellite as a, so the shown packet and the view stay as
        // they were.
        QCOMPARE(shown(), QStringLiteral("a")); // the same packet from another source
        QCOMPARE(tab.detailView(), view.data());

        tab.clickRow(1);
        QCOMPARE(shown(), QStringLiteral("c")); // the same bytes read for another satellite
        QCOMPARE(tab.page->property("currentPacketSatelliteName").toString(),
                 QStringLiteral("TARN-P"));
        QTRY_VERIFY(!view); // the TARN-1 view is replaced by the TARN-P one
        view = tab.detailView();
        QCOMPARE(tab.detailViewUrl(), QStringLiteral("qrc:/packets/tarnp/PcuTelemetryView.qml"));

        tab.clickRow(0);
        // d is on TARN-1 again, so the view switches back and shows serial 2 as 00:00:02.
        QCOMPARE(shown(), QStringLiteral("d"));
        QCOMPARE(tab.detailViewUrl(), QStringLiteral("qrc:/packets/tarn1/PcuTelemetryView.qml"));
        QTRY_COMPARE(tab.detailRows(1), QStringList{"Timestamp: 1970-01-01T00:00:02 UTC"});

        // A packet of the same kind and satellite is shown in the view already built.
        view = tab.detailView();
        tab.clickRow(3);
        // Going back to a reuses d's view and only updates it to 00:00:01.
        QCOMPARE(tab.detailView(), view.data());
        QTRY_COMPARE(tab.detailRows(1), QStringList{"Timestamp: 1970-01-01T00:00:01 UTC"});
    }

    void selectionFollowsNewRows()
    {
        Station station;
        PacketsTab tab(station);
        // Fills the table to maxRows with serials 0 to maxRows - 1. With the newest on top, row 1
        // holds maxRows - 2, which the check expects to be "198".
        for (int serial = 0; serial < PacketTableModel::maxRows; ++serial)
            feed(tab.model, QString::number(serial), "TARN-1",
                 record<t1obc::PcuTelemetryPacket>(t1obc::DownlinkPacketType_Telemetry2, serial),
                 QString::number(serial));
        QTRY_VERIFY(tab.rowItem(1));
        tab.clickRow(1);
        const QString selectedText = tab.readableText()->property("text").toString();
        QCOMPARE(selectedText, QStringLiteral("198"));

        feed(tab.model, "new", "TARN-1",
             record<t1obc::PcuTelemetryPacket>(t1obc::DownlinkPacketType_Telemetry2, 200));
        // The new row on top moves the selection from row 1 to row 2, and the shown text stays the
        // same.
        QCOMPARE(tab.model->selectedRow(), 2);
        QTRY_COMPARE(tab.list->property("currentIndex").toInt(), 2);
        QCOMPARE(tab.model->selectedRow(), 2);
        QCOMPARE(tab.readableText()->property("text").toString(), selectedText);

        // The selected row falls off the bottom of the full table.
        tab.model->setSelectedRow(PacketTableModel::maxRows - 1);
        QTRY_COMPARE(tab.list->property("currentIndex").toInt(), PacketTableModel::maxRows - 1);
        QCOMPARE(tab.readableText()->property("text").toString(), QStringLiteral("1"));
        // One more row pushes the selected row off the full table, which clears the selection and
        // hides the pane.
        feed(tab.model, "newer", "TARN-1",
             record<t1obc::PcuTelemetryPacket>(t1obc::DownlinkPacketType_Telemetry2, 201));
        QTRY_COMPARE(tab.list->property("currentIndex").toInt(), -1);
        QCOMPARE(tab.model->selectedRow(), -1);
        QVERIFY(!tab.paneVisible());
    }

    void copyMenuPutsTheDecodedPacketOnTheClipboard()
    {
        Station station;
        PacketsTab tab(station);
        const QVariant beacon =
            record<t1obc::BeaconPacket>(t1obc::DownlinkPacketType_Beacon, 9);
        feed(tab.model, "a", "TARN-1", beacon);
        feed(tab.model, "b", "TARN-1",
             record<t1obc::BeaconPacket>(t1obc::DownlinkPacketType_Beacon, 10));
        QTRY_VERIFY(tab.rowItem(1));
        // Row 1 is "a", serial 9, so the copy must give its bytes rather than those of serial 10.
        tab.clickRow(1);
        // The clipboard is set beforehand, so a copy that does nothing fails the comparison.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QObject *button = station.find("copyMenuButton");
        QCOMPARE(button->property("text").toString(), QStringLiteral("▼"));
        tab.click("copyMenuButton");
        QTRY_COMPARE(button->property("text").toString(), QStringLiteral("▲"));
        QQuickItem *entry = station.find<QQuickItem>("copyRawPacketItem");
        QCOMPARE(entry->property("text").toString(), QStringLiteral("Copy raw packet to clipboard"));
        // The popup entry has to be laid out before a click at its centre can reach it.
        QTRY_VERIFY(entry->isVisible() && entry->width() > 0);
        QTest::mouseClick(station.window, Qt::LeftButton, {}, centreOf(entry));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromLatin1(packetImage(t1obc::DownlinkPacketType_Beacon, 9).toHex().toUpper()));
        QTRY_COMPARE(button->property("text").toString(), QStringLiteral("▼"));
    }

    void columnsAndPaneResizeWithinTheirLimits()
    {
        Station station;
        PacketsTab tab(station);
        QObject *table = station.find("packetTable");
        const auto widths = [table] {
            QList<int> list;
            for (const QVariant &width : table->property("columnWidths").toList())
                list << width.toInt();
            return list;
        };
        // Six default column widths, 680 px in all.
        QCOMPARE(widths(), (QList<int>{180, 100, 140, 100, 80, 80}));

        // The move comes in two steps, so the handle gets an intermediate move before the release.
        const auto drag = [&station](QQuickItem *handle, int dx) {
            const QPoint from = centreOf(handle);
            QTest::mousePress(station.window, Qt::LeftButton, {}, from);
            QTest::mouseMove(station.window, from + QPoint(dx / 2, 0));
            QTest::mouseMove(station.window, from + QPoint(dx, 0));
            QTest::mouseRelease(station.window, Qt::LeftButton, {}, from + QPoint(dx, 0));
        };
        QQuickItem *firstResizer = nullptr;
        // The first resizer in tree order is the one on the first column, so the drags change only
        // the first width.
        for (QQuickItem *item : descendants(tab.list)) {
            if (!firstResizer && item->objectName() == QLatin1String("columnResizer"))
                firstResizer = item;
        }
        QVERIFY(firstResizer);
        drag(firstResizer, 30);
        QCOMPARE(widths(), (QList<int>{210, 100, 140, 100, 80, 80}));
        drag(firstResizer, -300);
        // Dragging 300 px left from 210 would go below zero; the width stops at 50.
        QCOMPARE(widths().first(), 50);

        // A row with no record is enough to open the pane.
        feed(tab.model, "a", "TARN-1", QVariant(false));
        QTRY_VERIFY(tab.rowItem(0));
        tab.clickRow(0);
        QQuickItem *pane = station.find<QQuickItem>("detailPane");
        QQuickItem *paneResizer = station.find<QQuickItem>("detailPaneResizer");
        // Dragging the resizer left widens the pane by 50, to 470, so it started at 420.
        drag(paneResizer, -50);
        QCOMPARE(pane->width(), 470.0);
        drag(paneResizer, 400);
        // The checks expect a lower limit of 200 and an upper limit 200 short of the window width:
        // 1200 gives 1000 and 800 gives 600.
        QCOMPARE(pane->width(), 200.0);
        station.window->resize(1200, station.window->height());
        // QTRY waits for the page to follow the window before the drag point is taken.
        QTRY_VERIFY(centreOf(paneResizer).x() > 800); // the page has followed the window
        drag(paneResizer, 10 - centreOf(paneResizer).x());
        QCOMPARE(pane->width(), 1000.0);
        station.window->resize(800, station.window->height());
        QTRY_COMPARE(pane->width(), 600.0);
    }

    void emptyPacketsFillTheTelemetrySlotsAtStart()
    {
        Station station;
        using namespace t1obc;
        // The expected type of each slot, in the order of telemetrySlots.
        const QList<int> types{qMetaTypeId<SolarPanelTelemetryPacket>(), qMetaTypeId<PcuTelemetryPacket>(),
                               qMetaTypeId<OnboardTelemetryPacket>(), qMetaTypeId<BeaconPacket>(),
                               qMetaTypeId<SolarPanelTelemetryPacket>(), qMetaTypeId<PcuTelemetryPacket>(),
                               qMetaTypeId<OnboardTelemetryPacketPA>(), qMetaTypeId<BeaconPacketPA>(),
                               qMetaTypeId<SolarPanelTelemetryPacket>(), qMetaTypeId<PcuTelemetryPacket>(),
                               qMetaTypeId<OnboardTelemetryPacketPA>(), qMetaTypeId<BeaconPacketPA>(),
                               qMetaTypeId<BatteryPacketA>()};
        for (int i = 0; i < telemetrySlots.size(); ++i) {
            const QVariant packet = station.window->property(telemetrySlots[i].toLatin1().constData());
            QCOMPARE(packet.userType(), types[i]);
            // The first byte is left out of the comparison; all other bytes must be zero.
            QCOMPARE(recordBytes(packet).mid(1), QByteArray(127, '\0'));
        }
    }

    void telemetrySlotsKeepTheLastPacketOfEachKind_data()
    {
        QTest::addColumn<int>("currentSatellite");
        QTest::addColumn<QVariant>("packet");
        QTest::addColumn<QString>("slot");
        using namespace t1obc;
        // Each row gives the satellite selected in the window, the fed record and the slot it must
        // fill; an empty slot name means no slot changes.
        QTest::newRow("TARN-1 solar") << 0
            << record<SolarPanelTelemetryPacket>(DownlinkPacketType_Telemetry1, 1)
            << "lastTelemetry1packet_tarn1";
        QTest::newRow("TARN-1 PCU") << 0
            << record<PcuTelemetryPacket>(DownlinkPacketType_Telemetry2, 1)
            << "lastTelemetry2packet_tarn1";
        QTest::newRow("TARN-P onboard") << 1
            << record<OnboardTelemetryPacketPA>(DownlinkPacketType_Telemetry3, 1)
            << "lastTelemetry3packet_tarnp";
        QTest::newRow("TARN-1 beacon") << 0
            << record<BeaconPacket>(DownlinkPacketType_Beacon, 1) << "lastTelemetry4packet_tarn1";
        QTest::newRow("HUX-1 beacon") << 2
            << record<BeaconPacketPA>(DownlinkPacketType_Beacon, 1) << "lastTelemetry4packet_hux1";
        QTest::newRow("HUX-1 battery") << 2
            << record<BatteryPacketA>(DownlinkPacketType_Telemetry3_A, 1)
            << "lastTelemetry5packet_hux1";
        QTest::newRow("HUX-1 battery while TARN-P is selected: not kept") << 1
            << record<BatteryPacketA>(DownlinkPacketType_Telemetry3_A, 1) << "";
        QTest::newRow("a kind without a record: not kept") << 1 << QVariant(false) << "";
        QTest::newRow("a sync frame: not kept") << 2 << QVariant() << "";
    }

    void telemetrySlotsKeepTheLastPacketOfEachKind()
    {
        QFETCH(int, currentSatellite);
        QFETCH(QVariant, packet);
        QFETCH(QString, slot);
        Station station;
        // The satellite is set before the snapshot, so the expected map starts from that state.
        station.window->setProperty("currentSatellite", currentSatellite);
        QMap<QString, QByteArray> expected = slotImages(station.window);
        if (!slot.isEmpty())
            expected[slot] = recordBytes(packet);
        // The row's satellite text is "any", so the slot depends only on the window's satellite
        // and the record's type.
        feed(station.packetTable(), "a", "any", packet);
        QCOMPARE(slotImages(station.window), expected);
    }

    void footerCountsPacketsPerSecond()
    {
        Station station;
        QObject *label = station.find("packetsReceivedLabel");
        QSignalSpy ticks(station.packetTable(), &PacketTableModel::currentPPSChanged);
        // Start right after a tick; the next one cannot come while no events are processed.
        QVERIFY(ticks.wait(5 * PacketTableModel::ppsIntervalMs));
        feed(station.packetTable(), "a", "TARN-1", QVariant());
        feed(station.packetTable(), "b", "TARN-1", QVariant());
        // Both rows are counted within the same interval, before the next tick.
        QCOMPARE(label->property("text").toString(), QStringLiteral("Packets received: 2"));
        // Without further packets, a later tick brings the count back to 0.
        QTRY_COMPARE_WITH_TIMEOUT(label->property("text").toString(),
                                  QStringLiteral("Packets received: 0"),
                                  5 * PacketTableModel::ppsIntervalMs);
    }

    void newPacketPositionFollowsTheSettings()
    {
        Station station({{"Misc/newPacketsAtEnd", true}});
        QVERIFY(station.packetTable()->insertAtEnd());
        // Each radio button reaches the model at once, without a save.
        station.find("packetsAtTopButton")->setProperty("checked", true);
        QVERIFY(!station.packetTable()->insertAtEnd());
        station.find("packetsAtBottomButton")->setProperty("checked", true);
        QVERIFY(station.packetTable()->insertAtEnd());
    }
};

int main(int argc, char *argv[])
{
    // A QApplication is needed because the message dialogs appear as QMessageBox widgets.
    QApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
