#include "buildsettings.h"
#include "commandline.h"
#include "workfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void readsGroundStationOptions_data()
    {
        const QString defaultIp = QString::fromLatin1(BuildSettings::groundStationAddress);
        const int defaultPort = BuildSettings::groundStationPort;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("port");
        QTest::newRow("none") << QStringList{"tarngnd"} << defaultIp << defaultPort;
        QTest::newRow("both") << QStringList{"tarngnd", "-gnd_ip", "10.1.2.3", "-gnd_port", "2000"}
                              << "10.1.2.3" << 2000;
        QTest::newRow("among others")
            << QStringList{"tarngnd", "-style", "Fusion", "-gnd_port", "1234", "extra"} << defaultIp
            << 1234;
        QTest::newRow("port not a number")
            << QStringList{"tarngnd", "-gnd_port", "abc"} << defaultIp << 0;
        QTest::newRow("port in hex is not a number")
            << QStringList{"tarngnd", "-gnd_port", "0x10"} << defaultIp << 0;
        QTest::newRow("ip last") << QStringList{"tarngnd", "-gnd_ip"} << defaultIp << defaultPort;
        QTest::newRow("port last") << QStringList{"tarngnd", "-gnd_ip", "gs.local", "-gnd_port"}
                                   << "gs.local" << defaultPort;
    }

    void readsGroundStationOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, ip);
        QFETCH(int, port);
        const GroundStationAddress address = groundStationFromArguments(arguments);
        QCOMPARE(address.ip, ip);
        QCOMPARE(address.port, port);
    }
};

class WorkFoldersTest : public QObject
{
    Q_OBJECT

private:
    QString m_previous;

private slots:
    void init() { m_previous = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(m_previous); }

    void createsTheFourFolders()
    {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        const WorkFolders folders = prepareWorkFolders();
        QCOMPARE(folders.logs, QStringLiteral("logs/"));
        QCOMPARE(folders.pendingUploads, QStringLiteral("pending_uploads/"));
        QCOMPARE(folders.tle, QStringLiteral("tle/"));
        QCOMPARE(folders.downloads, QStringLiteral("downloads/"));
        for (const char *name : {"logs", "pending_uploads", "tle", "downloads"})
            QVERIFY(QFileInfo(dir.filePath(name)).isDir());
        QCOMPARE(prepareWorkFolders().tle, QStringLiteral("tle/")); // existing folders are kept
    }

    void folderThatCannotBeMadeGivesEmptyPath()
    {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        QFile blocker(dir.filePath("tle"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const WorkFolders folders = prepareWorkFolders();
        QCOMPARE(folders.tle, QString());
        QCOMPARE(folders.logs, QStringLiteral("logs/"));
        QCOMPARE(folders.downloads, QStringLiteral("downloads/"));
    }

    void readOnlyDirectoryGivesEmptyPaths()
    {
        QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
        const WorkFolders folders = prepareWorkFolders();
        QVERIFY(folders.logs.isEmpty());
        QVERIFY(folders.pendingUploads.isEmpty());
        QVERIFY(folders.tle.isEmpty());
        QVERIFY(folders.downloads.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    CommandLineTest commandLineTest;
    WorkFoldersTest workFoldersTest;
    return QTest::qExec(&commandLineTest, argc, argv) | QTest::qExec(&workFoldersTest, argc, argv);
}

#include "tst_commandline.moc"
