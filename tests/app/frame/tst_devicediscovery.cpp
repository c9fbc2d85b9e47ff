/*
 * Checks device discovery. A DeviceDiscovery built from injected source functions lists audio
 * devices and serial ports when it is constructed. An EventFilter joins it to a HotplugMonitor,
 * and the monitor's devicesChanged notifications lead to one delayed refresh. The folder watcher
 * and the udev monitor are each checked to emit devicesChanged on real file or kernel events.
 * FakeDevices supplies the lists and counts reads, and ManualMonitor lets a test fire
 * notifications by hand.
 */
#include "devicediscovery.h"
#include "devicefolderwatcher.h"
#include "eventfilter.h"
#include "udevhotplugmonitor.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the operating system's device notifications.
class ManualMonitor : public HotplugMonitor
{
public:
    void notify() { emit devicesChanged(); }
};

// Device lists the test controls, counting how often each is read.
struct FakeDevices
{
    QStringList audio{"Built-in Audio Analog Stereo"};
    QStringList serial;
    int audioReads = 0;
    int serialReads = 0;

    // Both lambdas capture this, so a FakeDevices must outlive any DeviceDiscovery built from it.
    // Each call counts a read and returns the list as it is at that moment, so a test can change a
    // list after construction and a later refresh sees the change.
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
    void listsDevicesAtConstruction()
    {
        FakeDevices devices;
        devices.serial = QStringList{"ttyUSB0", "ttyACM0"};
        DeviceDiscovery discovery(devices.sources(), nullptr);
        QCOMPARE(discovery.audioDeviceCount(), 1);
        QCOMPARE(discovery.serialPorts()->stringList(), devices.serial);
        // The count is also readable as a property, the way the property system exposes it to
        // other code.
        QCOMPARE(discovery.property("serialPortCount").toInt(), 2);
    }

    void noSerialPortsGiveAnEmptyModel()
    {
        FakeDevices devices;
        DeviceDiscovery discovery(devices.sources(), nullptr);
        QCOMPARE(discovery.serialPortCount(), 0);
        QCOMPARE(discovery.serialPorts()->rowCount(), 0);
    }

    void burstOfNotificationsRefreshesOnceAfterTheLast()
    {
        FakeDevices devices;
        DeviceDiscovery discovery(devices.sources(), nullptr);
        auto monitor = std::make_unique<ManualMonitor>();
        // The raw pointer is taken before the move, because afterwards the filter owns the monitor
        // and the test still has to fire it.
        ManualMonitor *notifier = monitor.get();
        EventFilter filter(&discovery, std::move(monitor));
        QSignalSpy serialCount(&discovery, &DeviceDiscovery::serialPortCountChanged);
        QSignalSpy audioCount(&discovery, &DeviceDiscovery::audioDeviceCountChanged);
        devices.serial = QStringList{"ttyUSB0"};

        // Five notifications 150 ms apart make a 750 ms burst, and no refresh may come during it.
        for (int i = 0; i < 5; ++i) {
            notifier->notify();
            QTest::qWait(150);
        }
        QCOMPARE(serialCount.count(), 0); // 750 ms of burst, each restarting the delay

        // At about 1050 ms there is still no refresh, then one arrives within the next second. The
        // further 700 ms proves no second refresh follows.
        QTest::qWait(300);
        QCOMPARE(serialCount.count(), 0);
        QVERIFY(serialCount.wait(1000));
        QTest::qWait(700);
        QCOMPARE(serialCount.count(), 1);
        // The audio signal fires once as well, although the audio list did not change.
        QCOMPARE(audioCount.count(), 1);
        // There are two reads of each list: one at construction and one for the single refresh.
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
        // A false return lets Qt pass the native event on to its normal handling.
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
        // The colon-separated list holds a path that does not exist and an empty entry. Only the
        // two existing files are expected, appended last and in their given order.
        qputenv("TARNGND_EXTRA_SERIAL_PORTS",
                (first + ":" + dir.filePath("gone") + "::" + second).toLocal8Bit());
        DeviceDiscovery discovery;
        // The variable is removed right after construction, so the ports must have been read while
        // the object was being built.
        qunsetenv("TARNGND_EXTRA_SERIAL_PORTS");
        const QStringList ports = discovery.serialPorts()->stringList();
        // The default sources include the machine's real ports, so only the last two entries are
        // compared.
        QCOMPARE(ports.mid(ports.size() - 2), (QStringList{first, second}));
    }

    void folderWatcherSeesDeviceNodes()
    {
        QTemporaryDir dir;
        DeviceFolderWatcher watcher({dir.path()});
        QSignalSpy changed(&watcher, &HotplugMonitor::devicesChanged);
        QFile node(dir.filePath("ttyUSB7"));
        QVERIFY(node.open(QIODevice::WriteOnly));
        QVERIFY(changed.wait(2000));
    }

    void udevMonitorSeesKernelDeviceEvents()
    {
        auto monitor = UdevHotplugMonitor::create();
        // create gives null when no monitor socket can be opened, and the test is skipped rather
        // than failed.
        if (!monitor)
            QSKIP("no udev monitor socket on this machine");
        // Re-announcing an existing virtual console makes the kernel send a real "add" event.
        QFile trigger(QStringLiteral("/sys/class/tty/tty5/uevent"));
        if (!trigger.open(QIODevice::WriteOnly))
            QSKIP("device events cannot be triggered here (needs root)");
        QSignalSpy changed(monitor.get(), &HotplugMonitor::devicesChanged);
        trigger.write("add\n");
        trigger.close();
        QVERIFY(changed.wait(3000));
    }
};

QTEST_GUILESS_MAIN(DeviceDiscoveryTest)
#include "tst_devicediscovery.moc"
