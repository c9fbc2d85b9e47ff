// Where a downloaded file goes: the name the satellite sends is made safe, and the file always
// lies directly inside the downloads folder.

#include "downloadpath.h"
#include "messagecapture.h"

#include <QtTest>

class DownloadPathTest : public QObject
{
    Q_OBJECT

private slots:
    void hostileNamesBecomeSafeFileNames_data()
    {
        // Each row pairs the bytes the satellite sends with the file name expected for them. The
        // same name must also appear, unchanged, at the end of the full path built below.
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << QByteArray("../x") << ".._x";
        QTest::newRow("absolute path") << QByteArray("/etc/p") << "_etc_p";
        QTest::newRow("line feed") << QByteArray("a\nb") << "a_b";
        QTest::newRow("empty") << QByteArray() << "unnamed";
        // Ten zero bytes give the same "unnamed" as an empty name. The name ends at the first zero
        // byte, as the "text after the zero" row shows, so nothing is left of it.
        QTest::newRow("zero bytes only") << QByteArray(10, '\0') << "unnamed";
        QTest::newRow("ten bytes 0xFF") << QByteArray(10, '\xff') << "__________";
        QTest::newRow("dot dot") << QByteArray("..") << "__";
        QTest::newRow("dot") << QByteArray(".") << "_";
        QTest::newRow("backslash and space") << QByteArray("a\\b c") << "a_b_c";
        QTest::newRow("zero-padded") << QByteArray("spa_1\0\0\0\0\0", 10) << "spa_1";
        QTest::newRow("text after the zero") << QByteArray("x\0/../y", 7) << "x";
        // Only the first ten bytes count, so "ABCDEFGHIJKLMN" keeps "ABCDEFGHIJ".
        QTest::newRow("longer than the field") << QByteArray("ABCDEFGHIJKLMN") << "ABCDEFGHIJ";
        QTest::newRow("kept as it is") << QByteArray("Log-2.txt") << "Log-2.txt";
    }

    void hostileNamesBecomeSafeFileNames()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, name);
        QCOMPARE(safeDownloadName(sent), name);

        QTemporaryDir folder;
        // The folder is passed with its trailing slash. The result is that folder, then the
        // prefix, an underscore and the safe name, with nothing else added.
        const QString base =
            downloadBasePath(folder.path() + QLatin1Char('/'), QStringLiteral("tarn1"), sent);
        QCOMPARE(base, folder.path() + QStringLiteral("/tarn1_") + name);
        // Comparing directories proves the file lies directly inside the folder, neither in a
        // subfolder nor above it.
        QCOMPARE(QFileInfo(base).absoluteDir(), QDir(folder.path()));
    }

    void theCurrentFolderServesWhenThereIsNoDownloadsFolder()
    {
        // An empty folder gives a path relative to the current folder. The name is first cut to
        // its ten bytes "../../etc/", and the slashes then become underscores, giving
        // ".._.._etc_".
        QCOMPARE(downloadBasePath(QString(), QStringLiteral("hux1"), "../../etc/passwd"),
                 QStringLiteral("hux1_.._.._etc_"));
    }

    void aPathOutsideTheFolderIsRefused()
    {
        QTemporaryDir folder;
        MessageCapture messages;
        // The prefix is not made safe as the name is. "../tarn1" would put the file above the
        // folder, so an empty path comes back and exactly one warning is logged.
        QCOMPARE(
            downloadBasePath(folder.path() + QLatin1Char('/'), QStringLiteral("../tarn1"), "x"),
            QString());
        QCOMPARE(messages.warnings().size(), 1);
        QVERIFY(
            messages.warnings().first().contains(QLatin1String("outside the downloads folder")));
    }
};

QTEST_GUILESS_MAIN(DownloadPathTest)
#include "tst_downloadpath.moc"
