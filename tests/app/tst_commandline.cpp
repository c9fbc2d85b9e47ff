/*
 * Checks two start-up helpers with data-driven rows. groundStationFromArguments picks -gnd_ip and
 * -gnd_port out of a full argument list. prepareWorkFolders creates four work folders in the
 * current directory. The folder test changes the process's working directory for each row, so init
 * and cleanup save and restore it. main runs both test objects and ORs their results, so a failure
 * in either gives a nonzero exit.
 */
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
        // Unrelated options and trailing arguments are skipped, and a missing -gnd_ip keeps the
        // default address.
        QTest::newRow("among others")
            << QStringList{"tarngnd", "-style", "Fusion", "-gnd_port", "1234", "extra"} << defaultIp
            << 1234;
        // A port that is present but cannot be parsed gives 0, not the default.
        QTest::newRow("port not a number")
            << QStringList{"tarngnd", "-gnd_port", "abc"} << defaultIp << 0;
        // "0x10" also gives 0, so the port is read in decimal only.
        QTest::newRow("port in hex is not a number")
            << QStringList{"tarngnd", "-gnd_port", "0x10"} << defaultIp << 0;
        // An option given as the last argument, with no value after it, leaves that setting at its
        // default.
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

    static QStringList pathsOf(const WorkFolders &folders)
    {
        // The order here must match the "paths" column: logs, pending uploads, TLE, downloads.
        return {folders.logs, folders.pendingUploads, folders.tle, folders.downloads};
    }

private slots:
    void init() { m_previous = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(m_previous); }

    void makesTheFoldersItCan_data()
    {
        QTest::addColumn<QString>("workingDir"); // empty: a new temporary folder
        QTest::addColumn<QString>("blocker");    // a file of a folder's name there first
        QTest::addColumn<QStringList>("paths");  // logs, pending uploads, TLE, downloads
        QTest::newRow("empty folder")
            << QString() << QString()
            << QStringList{"logs/", "pending_uploads/", "tle/", "downloads/"};
        // A plain file named tle takes the folder's place, so only that entry comes back empty
        // while the other three are still made.
        QTest::newRow("a file in the way")
            << QString() << "tle" << QStringList{"logs/", "pending_uploads/", "", "downloads/"};
        // No folder can be created under /proc, so every path is empty. The temporary folder is
        // still made but is not used for this row.
        QTest::newRow("read-only folder") << "/proc" << QString() << QStringList{"", "", "", ""};
    }
    void makesTheFoldersItCan()
    {
        QFETCH(QString, workingDir);
        QFETCH(QString, blocker);
        QFETCH(QStringList, paths);
        QTemporaryDir dir;
        // Relative paths such as "logs/" are resolved against this directory, which cleanup
        // restores afterwards.
        QVERIFY(QDir::setCurrent(workingDir.isEmpty() ? dir.path() : workingDir));
        if (!blocker.isEmpty()) {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        const WorkFolders folders = prepareWorkFolders();

        QCOMPARE(pathsOf(folders), paths);
        for (const QString &path : paths) {
            if (!path.isEmpty())
                QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
        }
        // A second call on folders that already exist must report the same paths.
        QCOMPARE(pathsOf(prepareWorkFolders()), paths); // existing folders are kept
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
