/*
 * Starts the program's QML user interface through ObjectGraph in a scratch working directory and
 * settings store, then drives it through objects found by objectName: the tab bar, options menu,
 * satellite combo, settings page, exit dialog and manual input dialog. Station seeds the store
 * before the graph is built, so the interface loads those values as it would at start. itemAt and
 * itemTexts read container controls through their invokable itemAt and their count property.
 * PacketInputRecorder can be put in the root context as packetDecoder before loading, so the
 * manual input dialog's calls land in its list.
 */
#include "logger.h"
#include "objectgraph.h"
#include "satellitechanger.h"

#include <QApplication>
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
    // Each call appends "source packet", so a test checks the whole sequence of calls with one
    // list comparison.
    QStringList received;
    // Q_INVOKABLE so QML code can call it through the packetDecoder context property.
    Q_INVOKABLE void manualPacketInput(const QString &source, const QString &packet)
    {
        received << source + QLatin1Char(' ') + packet;
    }
};

// The user interface as the program starts it, in a scratch working directory and settings store.
struct Station
{
    QTemporaryDir dir;
    // Taken at construction, before the constructor changes directory, so the destructor can
    // return to it.
    QString previousDir = QDir::currentPath();
    std::unique_ptr<ObjectGraph> graph;
    QQuickWindow *window = nullptr;

    // Each entry of storedSettings is written under its key, such as "Misc/satelliteIndex", before
    // the interface starts.
    explicit Station(const QVariantMap &storedSettings = {}, QObject *packetDecoder = nullptr)
    {
        QDir::setCurrent(dir.path());
        // The native user-scope path, together with the organization and application names set
        // next, decides which file the default QSettings opens; here it lies in the scratch
        // directory.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TARN-1 Team"));
        QCoreApplication::setApplicationName(QStringLiteral("TARNGNDAPP"));
        QSettings store;
        for (auto it = storedSettings.begin(); it != storedSettings.end(); ++it)
            store.setValue(it.key(), it.value());
        // Flushes the seeded values to disk before ObjectGraph reads the store.
        store.sync();

        graph = std::make_unique<ObjectGraph>(prepareWorkFolders(), QStringList{"tarngnd"});
        // Set before loadUserInterface, so the QML already sees the recorder when it is created.
        if (packetDecoder)
            graph->engine().rootContext()->setContextProperty("packetDecoder", packetDecoder);
        // window stays null if loading fails; otherwise the first root object is taken as the
        // window.
        if (graph->loadUserInterface())
            window = qobject_cast<QQuickWindow *>(graph->engine().rootObjects().first());
    }
    ~Station()
    {
        // The graph is destroyed while the scratch directory is still current; the QTemporaryDir
        // member is removed only after this body ends.
        graph.reset();
        QDir::setCurrent(previousDir);
    }

    // Searches the window's descendants by objectName; yields null when no object of that name and
    // type exists.
    template <typename T = QObject> T *find(const char *name)
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    SatelliteChanger *satelliteChanger()
    {
        // The changer the interface uses is read back from the root context rather than built
        // here.
        return qvariant_cast<SatelliteChanger *>(
            graph->engine().rootContext()->contextProperty("satelliteChanger"));
    }
};

// The item at index of a menu, tab bar or other container control.
QQuickItem *itemAt(QObject *container, int index)
{
    QQuickItem *item = nullptr;
    // item stays null if the container has no invokable itemAt.
    QMetaObject::invokeMethod(container, "itemAt", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, index));
    return item;
}

QStringList itemTexts(QObject *container)
{
    QStringList texts;
    // Calls itemAt once for each index below count and collects each item's text property.
    for (int i = 0; i < container->property("count").toInt(); ++i)
        texts << itemAt(container, i)->property("text").toString();
    return texts;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Set once, before any Station is built.
    void initTestCase() { Logger::instance().setLogDir(QString()); }

    void opensTheWindowWithItsTabs()
    {
        Station station;
        QVERIFY(station.window);
        QCOMPARE(station.window->minimumSize(), QSize(800, 600));
        QVERIFY(station.window->isVisible());
        QObject *tabBar = station.find("tabBar");
        QVERIFY(tabBar);
        QCOMPARE(tabBar->property("count").toInt(), 3);
        QCOMPARE(tabBar->property("currentIndex").toInt(), 0);
        // Settings is the first tab and is current at start.
        QCOMPARE(itemTexts(tabBar), (QStringList{"Settings", "Packets", "Status"}));
        QVERIFY(station.find("settingsPage")->property("visible").toBool());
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
        QMetaObject::invokeMethod(menu, "open");
        // Opening the menu flips the arrow in the button text; the button is disabled while the
        // menu is open.
        QTRY_COMPARE(button->property("text").toString(), QStringLiteral("Options ▲"));
        QVERIFY(!button->property("enabled").toBool());
    }

    void savedSatelliteIsAppliedAtStart_data()
    {
        QTest::addColumn<QVariant>("storedIndex");
        QTest::addColumn<QString>("title");
        QTest::addColumn<SatelliteChanger::Satellites>("satellite");
        // Combo rows map to satellites: 0 gives TARN-1 and 2 gives HUX-1; with nothing stored
        // TARN-P is chosen, and an out-of-range index such as 7 falls back to TARN-1.
        QTest::newRow("nothing stored") << QVariant() << "TARN-P GND Client Software"
                                        << SatelliteChanger::Satellites::TARNP;
        QTest::newRow("TARN-1, the combo's first row")
            << QVariant(0) << "TARN-1 GND Client Software" << SatelliteChanger::Satellites::TARN1;
        QTest::newRow("HUX-1") << QVariant(2) << "HUX-1 GND Client Software"
                               << SatelliteChanger::Satellites::HUX1;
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
        // The window's currentSatellite equals the enum value as an int.
        QCOMPARE(station.window->property("currentSatellite").toInt(), static_cast<int>(satellite));
    }

    void choosingASatelliteRetitlesAndSwitchesFilesOnce()
    {
        // Starting at index 1, one Down key moves the combo to 2 (HUX-1); the spy must see exactly
        // one newFilePrefix, "hux1".
        Station station({{"Misc/satelliteIndex", 1}});
        QSignalSpy prefixes(station.satelliteChanger(), &SatelliteChanger::newFilePrefix);
        QQuickItem *combo = station.find<QQuickItem>("satelliteCombo");
        QVERIFY(combo);
        combo->forceActiveFocus();
        QTest::keyClick(station.window, Qt::Key_Down);
        QCOMPARE(combo->property("currentIndex").toInt(), 2);
        QCOMPARE(station.window->title(), QStringLiteral("HUX-1 GND Client Software"));
        QCOMPARE(prefixes.count(), 1);
        QCOMPARE(prefixes.first().first().toString(), QStringLiteral("hux1"));
        QCOMPARE(station.window->property("currentSatellite").toInt(), 2);
    }

    void settingsAreSavedFromThePage()
    {
        // A stored 1 checks the "never" button; checking "always" and saving stores 0, so in this
        // store 0 is always and 1 is never.
        Station station({{"Misc/saveSettingsOnExit", 1}});
        QObject *page = station.find("settingsPage");
        QCOMPARE(page->property("saveSettingsOnExit").toInt(), 1);
        QVERIFY(station.find("saveNeverButton")->property("checked").toBool());
        station.find("saveAlwaysButton")->setProperty("checked", true);
        QVariant saved;
        QMetaObject::invokeMethod(page, "saveSettings", Q_RETURN_ARG(QVariant, saved));
        QVERIFY(saved.toBool());
        QSettings store;
        QCOMPARE(store.value("Misc/saveSettingsOnExit").toInt(), 0);
        QCOMPARE(store.value("Misc/satelliteIndex").toInt(), 1);
        // Saving from the page also writes values that were not seeded, such as the radio model.
        QCOMPARE(store.value("Radio/model").toString(), QStringLiteral("FT-817"));
    }

    void closingWithAskOpensTheExitDialog()
    {
        // With nothing stored, closing the window opens the exit dialog instead.
        Station station;
        QObject *dialog = station.find("exitDialog");
        QVERIFY(!dialog->property("visible").toBool());
        station.window->close();
        QTRY_VERIFY(dialog->property("visible").toBool());
        QVERIFY(station.window->isVisible());
        QMetaObject::invokeMethod(dialog, "reject");
        // Rejecting the dialog leaves the window open.
        QVERIFY(station.window->isVisible());
    }

    // Menu item 1 is "Load packets"; the dialog reads it through the item's action.
    void manualInputFeedsTheLastFieldOfEveryLine()
    {
        PacketInputRecorder decoder;
        Station station({}, &decoder);
        QObject *menu = station.find("optionsMenu");
        QQuickItem *loadItem = itemAt(menu, 1);
        QVERIFY(loadItem->property("enabled").toBool());
        QMetaObject::invokeMethod(loadItem->property("action").value<QObject *>(), "trigger");
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = station.find("manualInputDialog")));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QObject *text = dialog->findChild<QObject *>("manualInputText");
        // Blank and whitespace-only lines yield no call; each other line gives its last field,
        // trimmed, with source MANUAL, so "… 1250 BPS 0A0B0C" gives "MANUAL 0A0B0C".
        text->setProperty("text", "2020-03-01T12:00:00Z Audio 1250 BPS 0A0B0C\n\n   \n  DEADBEEF  \n");
        QMetaObject::invokeMethod(dialog, "accept");
        QCOMPARE(decoder.received, (QStringList{"MANUAL 0A0B0C", "MANUAL DEADBEEF"}));
        // Accepting clears the text.
        QCOMPARE(text->property("text").toString(), QString());
    }
};

int main(int argc, char *argv[])
{
    // QApplication, since the tests show a QML window and send key clicks to it.
    QApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
