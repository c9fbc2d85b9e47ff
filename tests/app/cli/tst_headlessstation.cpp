// The unattended station in this process, on a dongle (the replay back end under the program's SDR
// receiver) that is pulled out while it delivers and plugged in again later.

#include "headlessstation.h"
#include "sdrreplaybackend.h"
#include "stationsettings.h"
#include "workfolders.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A dongle that can be unplugged: while plugged it is listed and delivers silence buffer after
// buffer (paced a little, as a dongle is); pulled out it is not listed, and a reading under way
// fails as the library's does when the dongle goes.
class PluggableDongle : public SdrBackend
{
public:
    std::atomic<bool> plugged{true};

    int deviceCount() override { return plugged ? m_replay.deviceCount() : 0; }
    QString deviceName(int index) override { return m_replay.deviceName(index); }
    void usbStrings(int index, QString *manufacturer, QString *product, QString *serial) override
    {
        m_replay.usbStrings(index, manufacturer, product, serial);
    }
    std::unique_ptr<SdrDevice> open(int index) override { return m_replay.open(index); }
    int opens() const { return m_replay.record().opens; }

private:
    SdrReplayBackend m_replay{[this](unsigned char *bytes, qint64 maxBytes) -> qint64 {
                                  if (!plugged)
                                      return 0;
                                  std::memset(bytes, 127, static_cast<size_t>(maxBytes));
                                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                  return maxBytes;
                              },
                              QStringList{QStringLiteral("Generic RTL2832U OEM")},
                              SdrReplayBackend::AtEnd::Fail, QDateTime()};
};

QString sourceState(const HeadlessStation &station)
{
    return station.status().value("source").toObject().value("state").toString();
}

QString sourceError(const HeadlessStation &station)
{
    return station.status().value("source").toObject().value("error").toString();
}

} // namespace

class HeadlessStationTest : public QObject
{
    Q_OBJECT

private slots:
    void vanishedDongleIsTriedAgainUntilItIsBack()
    {
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        const WorkFolders folders = prepareWorkFolders();
        const QString settingsFile = dir.filePath(QStringLiteral("station.ini"));
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Station]\nsource=sdr\n[Tracking]\ncatalogueUrl=https://127.0.0.1:9/a.txt\n");
        file.close();

        HeadlessStationSetup setup;
        QCOMPARE(readStationSettings(settingsFile, {}, &setup.settings), QString());
        auto dongle = std::make_shared<PluggableDongle>();
        setup.sdrBackend = dongle;
        setup.deviceWaits = {300, 2000};
        HeadlessStation station(folders, std::move(setup));
        station.start();
        QTRY_COMPARE_WITH_TIMEOUT(sourceState(station), QStringLiteral("running"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(dongle->opens(), 1, 30000);

        dongle->plugged = false;
        QTRY_COMPARE_WITH_TIMEOUT(sourceState(station), QStringLiteral("waiting"), 30000);
        // Tried again while it is away: still missing, and the status says when it is tried next.
        QTRY_COMPARE_WITH_TIMEOUT(sourceError(station),
                                  QStringLiteral("no RTL-SDR dongle is attached"), 30000);
        QVERIFY(
            !station.status().value("source").toObject().value("retry_at").toString().isEmpty());

        dongle->plugged = true;
        QTRY_COMPARE_WITH_TIMEOUT(sourceState(station), QStringLiteral("running"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(dongle->opens(), 2, 30000);
        station.shutdown();
        QCOMPARE(station.status().value("state").toString(), QStringLiteral("stopped"));
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
    }
};

QTEST_GUILESS_MAIN(HeadlessStationTest)
#include "tst_headlessstation.moc"
