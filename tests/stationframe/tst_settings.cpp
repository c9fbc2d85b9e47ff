/*
 * Tests SettingsProxy, which fills a SettingsHolder's properties from QSettings when it is
 * constructed and writes them back with saveSettings. Before each test function, init points the
 * user-scope native store at a new temporary directory, so every test starts from an empty store.
 * m_defaults is filled once, in initTestCase, from such an empty store, and later tests compare
 * against it. The tests cover the default of every property, the order of the load signals, a
 * round trip of changed values, keys of the same name kept apart by group, unreadable stored
 * values and a save that cannot be written.
 */
#include "buildsettings.h"
#include "settingsholder.h"
#include "settingsproxy.h"

#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class SettingsTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can replace it; the previous directory and its files go away
    // when the old object is deleted.
    std::unique_ptr<QTemporaryDir> m_store;

    SettingsHolder m_defaults; // as loaded from an empty store

    // A value of the property's type that differs from its default.
    QVariant otherValue(const QMetaProperty &property, int seed)
    {
        // The seed is the property's index, so every property gets its own value, e.g. index 7
        // gives 1007 for an int or "value 7" for a string. The long long lies above the 32-bit
        // range, so a store that kept only 32 bits would fail the round trip.
        switch (property.userType()) {
        case QMetaType::Bool:
            return !property.read(&m_defaults).toBool();
        case QMetaType::Int:
            return 1000 + seed;
        case QMetaType::LongLong:
            return qlonglong(9000000000LL + seed);
        default:
            return QStringLiteral("value %1").arg(seed);
        }
    }

private slots:
    // The organization and application names decide which settings file a plain QSettings uses.
    // init is called by hand because Qt runs it before each test function but not before
    // initTestCase.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("TARN-1 Team"));
        QCoreApplication::setApplicationName(QStringLiteral("TARNGNDAPP"));
        init();
        // Constructing the proxy loads the empty store into m_defaults; the proxy itself is not
        // needed afterwards.
        SettingsProxy loader(&m_defaults);
    }

    void init()
    {
        m_store = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store->path());
    }

    void emptyStoreGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");
        const QList<QPair<const char *, QVariant>> table{
            {"wdn", QString()},
            {"wac", true},
            {"wsf", 100},
            {"wsc", 4096},
            {"sswos", true},
            {"ssrec", false},
            {"tsi", qlonglong(BuildSettings::defaultSatelliteId)},
            {"tsla", QStringLiteral("47,48675")},
            {"tslo", QStringLiteral("-19,04804")},
            {"tse", 275},
            {"tsme", 0},
            {"sdroffs", 0},
            {"sdrppm", 0},
            {"sdradft", false},
            {"sdrdf", 0},
            {"sdrrec", false},
            {"racp", QStringLiteral("COM 6")},
            {"rabr", 4800},
            {"raoffs", 0},
            {"ram", QStringLiteral("FT-817")},
            {"rasrto", false},
            {"rasr5voso", false},
            {"rahm", 2},
            {"rocp", QStringLiteral("COM 6")},
            {"robr", 4800},
            {"rom", QStringLiteral("G5500")},
            {"rocde", false},
            {"roazsp", 0},
            {"rosp", false},
            {"ropaz", 0},
            {"ropelev", 90},
            {"rohm", 2},
            {"role", QStringLiteral("LF")},
            {"mnpae", false},
            {"mssoe", 2},
            {"msatidx", 1},
            {"uu", QStringLiteral("username")},
            {"uauf", 5},
            {"gsra", false},
            {"rcvd", QStringLiteral("standard")},
        };
        // The table must have one row per property that SettingsHolder declares itself (the offset
        // leaves out QObject's own), so a property added without a default row fails here.
        QCOMPARE(table.size(), SettingsHolder::staticMetaObject.propertyCount()
                                   - SettingsHolder::staticMetaObject.propertyOffset());
        for (const auto &row : table)
            QTest::newRow(row.first) << QByteArray(row.first) << row.second;
    }

    void emptyStoreGivesDefaults()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        SettingsHolder holder;
        SettingsProxy proxy(&holder);
        // QVariant comparison also checks the type, so for example tsi must come back as a long
        // long, not as an int.
        QCOMPARE(holder.property(property), expected);
    }

    void loadAnnouncesEveryGroupInOrder()
    {
        SettingsHolder holder;
        SettingsProxy proxy(&holder);
        QStringList order;
        const QMetaObject *meta = proxy.metaObject();
        // Every signal that SettingsProxy declares is connected through QMetaMethod to the one
        // argument-less recordSignal, since the signals carry different arguments.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod signal = meta->method(i);
            if (signal.methodType() != QMetaMethod::Signal)
                continue;
            connect(&proxy, signal, this, metaObject()->method(metaObject()->indexOfSlot(
                                              "recordSignal()")));
        }
        // m_recorded is a member that survives between test functions, so it is emptied before the
        // load.
        m_recorded.clear();
        QVERIFY(proxy.loadSettings());
        QCOMPARE(m_recorded,
                 (QStringList{"loadWaterfallSettings", "loadSoundcardSettings",
                              "loadTrackingSettings", "loadSDRSettings", "loadRadioSettings",
                              "loadRotatorSettings", "loadMiscSettings", "loadUploadSettings",
                              "loadGroundStationSettings", "loadReceiverSettings"}));

        // The misc group's arguments follow the defaults table: mnpae false, mssoe 2, msatidx 1.
        QSignalSpy misc(&proxy, &SettingsProxy::loadMiscSettings);
        proxy.loadSettings();
        QCOMPARE(misc.takeFirst(), (QVariantList{false, 2, 1}));
        QSignalSpy silent(&proxy, &SettingsProxy::loadMiscSettings);
        // With false the values are read but no group signal is emitted.
        proxy.loadSettings(false);
        QCOMPARE(silent.count(), 0);
    }

    void saveThenLoadReproducesEveryValue()
    {
        SettingsHolder saved;
        SettingsProxy saver(&saved);
        const QMetaObject *meta = saved.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            QVERIFY(meta->property(i).write(&saved, otherValue(meta->property(i), i)));
        QVERIFY(saver.saveSettings());

        SettingsHolder loaded;
        SettingsProxy loader(&loaded);
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QCOMPARE(property.read(&loaded), property.read(&saved));
            // Also checked against the defaults: a value that was never stored would load as its
            // default and could only match by chance, so this catches a property the save skips.
            QVERIFY2(property.read(&loaded) != property.read(&m_defaults), property.name());
        }
    }

    void sameKeyNamesStayApartByGroup()
    {
        SettingsHolder holder;
        SettingsProxy proxy(&holder);
        // Offset, COM port, baud rate and model each share one key name, and only the group (SDR,
        // Radio, Rotator) keeps them apart.
        holder.sdroffs = -1200;
        holder.raoffs = 350;
        holder.racp = QStringLiteral("/dev/ttyUSB0");
        holder.rocp = QStringLiteral("/dev/ttyUSB1");
        holder.rabr = 9600;
        holder.robr = 1200;
        holder.ram = QStringLiteral("TS-2000");
        holder.rom = QStringLiteral("G5500");
        QVERIFY(proxy.saveSettings());

        // A plain QSettings reads the same file the proxy wrote, through the names and the path
        // set up in initTestCase and init.
        QSettings store;
        QCOMPARE(store.value("SDR/offset").toInt(), -1200);
        QCOMPARE(store.value("Radio/offset").toInt(), 350);
        QCOMPARE(store.value("Radio/COMPort").toString(), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(store.value("Rotator/COMPort").toString(), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(store.value("Radio/baudRate").toInt(), 9600);
        QCOMPARE(store.value("Rotator/baudRate").toInt(), 1200);
        QCOMPARE(store.value("Radio/model").toString(), QStringLiteral("TS-2000"));
        QCOMPARE(store.value("Rotator/model").toString(), QStringLiteral("G5500"));
    }

    void unreadableValuesReadAsZero()
    {
        {
            QSettings store;
            store.setValue("SDR/offset", "twelve");
            store.setValue("Tracking/satelliteId", "none");
        }
        SettingsHolder holder;
        SettingsProxy proxy(&holder);
        QCOMPARE(holder.sdroffs, 0);
        // Text that is not a number loads as 0 in both the int and the long long property.
        QCOMPARE(holder.tsi, 0);
    }

    void unwritableStoreFailsTheSave()
    {
        SettingsHolder holder;
        SettingsProxy proxy(&holder);
        // A folder where the settings file belongs cannot be replaced by a file.
        const QString file = QSettings().fileName();
        // A folder is created at the exact path of the settings file.
        QVERIFY(QDir().mkpath(file));
        const QString error = QStringLiteral("Could not write the settings to ") + file +
                              QStringLiteral(": a folder stands where the file belongs");
        // The expected warning must match exactly, including the path, and be registered before
        // the failing save.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(error));
        QSignalSpy errorChanged(&proxy, &SettingsProxy::saveErrorChanged);
        QVERIFY(!proxy.saveSettings());
        QCOMPARE(proxy.saveError(), error);
        // A failed save sets saveError once; a successful save afterwards clears it, which counts
        // as a second change.
        QCOMPARE(errorChanged.size(), 1);
        // Once the store can be written again, the save succeeds and the error is gone.
        QVERIFY(QDir(file).removeRecursively());
        QVERIFY(proxy.saveSettings());
        QVERIFY(proxy.saveError().isEmpty());
        QCOMPARE(errorChanged.size(), 2);
    }

public slots:
    // Uses the sender's meta-object and senderSignalIndex to find which signal fired, and records
    // only the signal's name without its parameters.
    void recordSignal()
    {
        const QMetaObject *meta = sender()->metaObject();
        m_recorded << QString::fromLatin1(meta->method(senderSignalIndex()).name());
    }

private:
    QStringList m_recorded;
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
