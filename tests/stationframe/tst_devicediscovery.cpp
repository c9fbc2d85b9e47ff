/*
 * Checks that DeviceDiscovery reads its audio and serial lists from the source functions it is
 * given, shows the serial ports as a string list model and a count property, and adds existing
 * paths named in an environment variable. EventFilter owns a hotplug monitor. Each devicesChanged
 * from that monitor restarts a delay, and when the delay runs out the lists are read again and
 * both count signals are emitted once. The folder watcher and the udev monitor are the real
 * monitors: the first reacts to a file created in its folder, the second to add and remove
 * actions, taken a batch at a time.
 */
#include "devicediscovery.h"
#include "devicefolderwatcher.h"
#include "eventfilter.h"
#include "udevhotplugmonitor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>

namespace {

// Stands in for the operating system's device notifications.
class ManualMonitor : public HotplugMonitor
{
public:
    // Emits devicesChanged as soon as the test calls it, so notifications come exactly when the
    // test chooses.
    void notify() { emit devicesChanged(); }
};

// Device lists the test controls, counting how often each is read.
struct FakeDevices
{
    QStringList audio{"Built-in Audio Analog Stereo"};
    QStringList serial;
    int audioReads = 0;
    int serialReads = 0;

    // Both lambdas capture this, so the FakeDevices must outlive the DeviceDiscovery that holds
    // them; each read is counted so the test can tell a refresh from the first listing.
    DeviceDiscovery::Sources sources()
    {
        return {[this] {
                    ++audioReads;
                    return audio;
                },
                [this] {
                    ++serialReads;
                    return serial;
                }};
    }
};

} // namespace

class DeviceDiscoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void listsDevicesAtConstruction_data()
    {
        QTest::addColumn<QStringList>("serial");
        QTest::newRow("two serial ports") << QStringList{"ttyUSB0", "ttyACM0"};
        QTest::newRow("no serial ports") << QStringList();
    }
    // Construction reads both sources, so the counts and model rows are right before any
    // notification, including zero when there are no ports.
    void listsDevicesAtConstruction()
    {
        QFETCH(QStringList, serial);
        FakeDevices devices;
        devices.serial = serial;
        DeviceDiscovery discovery(devices.sources(), nullptr);
        QCOMPARE(discovery.audioDeviceCount(), 1);
        QCOMPARE(discovery.serialPorts()->stringList(), serial);
        QCOMPARE(discovery.serialPorts()->rowCount(), serial.size());
        QCOMPARE(discovery.serialPortCount(), serial.size());
        QCOMPARE(discovery.property("serialPortCount").toInt(), serial.size());
    }

    // Each notification starts the delay again: one refresh, a whole delay after the last.
    void burstOfNotificationsRefreshesOnceAfterTheLast()
    {
        constexpr std::chrono::milliseconds delay{1000};
        FakeDevices devices;
        DeviceDiscovery discovery(devices.sources(), nullptr);
        auto monitor = std::make_unique<ManualMonitor>();
        ManualMonitor *notifier = monitor.get();
        // The filter takes the monitor over; notifier stays usable as a plain pointer for as long
        // as the filter lives.
        EventFilter filter(&discovery, std::move(monitor), delay);
        QSignalSpy serialCount(&discovery, &DeviceDiscovery::serialPortCountChanged);
        QSignalSpy audioCount(&discovery, &DeviceDiscovery::audioDeviceCountChanged);
        QElapsedTimer clock;
        qint64 refreshedAt = -1;
        connect(&discovery, &DeviceDiscovery::serialPortCountChanged,
                [&] { refreshedAt = clock.elapsed(); });
        // Set before the notifications so that the refresh finds one port and signals a changed
        // count.
        devices.serial = QStringList{"ttyUSB0"};

        clock.start();
        qint64 lastNotice = 0;
        // Five notifications 100 ms apart: the first comes 400 ms before the last, and no refresh
        // may come in between.
        for (int i = 0; i < 5; ++i) {
            if (i > 0)
                QTest::qWait(100);
            QCOMPARE(serialCount.count(), 0);
            lastNotice = clock.elapsed();
            notifier->notify();
        }
        QVERIFY(serialCount.wait(10 * delay.count()));
        // A coarse timer may fire up to 5 % early; without the restart it fires 400 ms early.
        QVERIFY2(refreshedAt - lastNotice >= delay.count() * 95 / 100,
                 qPrintable(QStringLiteral("refreshed %1 ms after the last notification")
                                .arg(refreshedAt - lastNotice)));
        QVERIFY(!serialCount.wait(delay.count() * 12 / 10)); // and not again
        QCOMPARE(serialCount.count(), 1);
        QCOMPARE(audioCount.count(), 1);
        // Each list is read twice, once at construction and once at the refresh; the audio count
        // signal fires once too, although the audio list did not change.
        QCOMPARE(devices.serialReads, 2);
        QCOMPARE(devices.audioReads, 2);
        QCOMPARE(discovery.serialPortCount(), 1);
    }

    void filterNeverConsumesEvents()
    {
        FakeDevices devices;
        DeviceDiscovery discovery(devices.sources(), nullptr);
        EventFilter filter(&discovery, std::make_unique<ManualMonitor>());
        long result = 0;
        // Returning false leaves the event to Qt's own handling.
        QVERIFY(!filter.nativeEventFilter("xcb_generic_event_t", nullptr, &result));
    }

    void extraSerialPortsFromTheEnvironment()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath("ttyRIG");
        const QString second = dir.filePath("ttyROT");
        for (const QString &path : {first, second}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Paths are separated by colons; the missing file and the empty field are left out, and
        // the two existing files come last, in the order given.
        qputenv("TARNGND_EXTRA_SERIAL_PORTS",
                (first + ":" + dir.filePath("gone") + "::" + second).toLocal8Bit());
        DeviceDiscovery discovery;
        // The variable is read during construction, so it can be removed straight after.
        qunsetenv("TARNGND_EXTRA_SERIAL_PORTS");
        const QStringList ports = discovery.serialPorts()->stringList();
        QCOMPARE(ports.mid(ports.size() - 2), (QStringList{first, second}));
    }

    void folderWatcherSeesDeviceNodes()
    {
        QTemporaryDir dir;
        DeviceFolderWatcher watcher({dir.path()});
        QSignalSpy changed(&watcher, &HotplugMonitor::devicesChanged);
        QFile node(dir.filePath("ttyUSB7"));
        QVERIFY(node.open(QIODevice::WriteOnly));
        // Creating a file in the watched folder must give a signal within two seconds.
        QVERIFY(changed.wait(2000));
    }

    // The real monitor, listening on its socket, with events handed to it as it reads them
    // from there: arrivals and removals count, other actions (a changed attribute, a bound
    // driver) do not. The test causes no device event on the machine.
    void udevMonitorReportsArrivalsAndRemovals_data()
    {
        QTest::addColumn<QByteArrayList>("actions");
        QTest::addColumn<int>("notifications");
        QTest::newRow("add") << QByteArrayList{"add"} << 1;
        QTest::newRow("remove") << QByteArrayList{"remove"} << 1;
        QTest::newRow("change") << QByteArrayList{"change"} << 0;
        QTest::newRow("bind and change") << QByteArrayList{"bind", "change"} << 0;
        QTest::newRow("no action") << QByteArrayList{QByteArray()} << 0;
        QTest::newRow("several read at once")
            << QByteArrayList{"change", "add", "remove", "bind"} << 1;
    }
    void udevMonitorReportsArrivalsAndRemovals()
    {
        QFETCH(QByteArrayList, actions);
        QFETCH(int, notifications);
        auto monitor = UdevHotplugMonitor::create();
        if (!monitor)
            QSKIP("no udev monitor socket on this machine");
        QSignalSpy changed(monitor.get(), &HotplugMonitor::devicesChanged);

        // A batch gives at most one notification, however many adds and removes it holds; an empty
        // action counts as neither.
        monitor->takeActions(actions);

        QCOMPARE(changed.count(), notifications);
    }
};

QTEST_GUILESS_MAIN(DeviceDiscoveryTest)
#include "tst_devicediscovery.moc"
