// SIGKILL while the program writes the files it must never lose: a partial download, a recording
// (its data and its metadata) and the settings store. The writing runs in a child process, this
// test's own executable started with "--write KIND FOLDER", through the program's own code,
// alternating between two contents as fast as it can; the test kills it at moments spread over
// its work. Afterwards each file is whole (the old or the new contents, never a mix or a part),
// and the same code starts on the folder and goes on.

#include "partialfile.h"
#include "recordingopener.h"
#include "settingsholder.h"
#include "settingsproxy.h"
#include "sigmfmeta.h"
#include "sigmfrecorder.h"

#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

constexpr int fragmentCount = 4000; // about 1.8 MB of text a write: long enough to be cut
constexpr int fragmentBytes = 224;

// The fragments of generation g: every fragment of even generations, every other of odd ones.
PartialFile::Fragments fragmentsOf(int generation)
{
    PartialFile::Fragments fragments(fragmentCount);
    for (int i = 0; i < fragmentCount; ++i) {
        if (generation % 2 == 0 || i % 2 == 0)
            fragments[size_t(i)] = QByteArray(fragmentBytes, char('a' + generation % 2));
    }
    return fragments;
}

// The file entry the partial download belongs to.
PartialFile::Entry downloadEntry()
{
    PartialFile::Entry entry;
    entry.name = QByteArrayLiteral("FILE");
    entry.fragmentCount = fragmentCount;
    entry.size = fragmentCount * fragmentBytes;
    return entry;
}

void setHolder(SettingsHolder &holder, int generation)
{
    const int g = generation % 2;
    holder.wdn = QStringLiteral("device %1").arg(g);
    holder.tsi = 10000 + g;
    holder.tsla = QString::number(40 + g);
    holder.uu = QStringLiteral("user%1").arg(g);
    holder.rabr = 9600 * (g + 1);
}

// The child: writes until it is killed, telling the parent after its first whole write.
int writeForever(const QString &kind, const QString &folder)
{
    QDir::setCurrent(folder);
    bool told = false;
    const auto tell = [&told] {
        if (!told) {
            std::puts("written");
            std::fflush(stdout);
            told = true;
        }
    };
    if (kind == QLatin1String("partial")) {
        for (int generation = 0;; ++generation) {
            PartialFile::write(QStringLiteral("FILE.partial"), downloadEntry(), fragmentsOf(generation));
            tell();
        }
    }
    if (kind == QLatin1String("settings")) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        SettingsHolder holder;
        SettingsProxy proxy(&holder);
        for (int generation = 0;; ++generation) {
            setHolder(holder, generation);
            proxy.saveSettings();
            tell();
        }
    }
    // A recording: data written in blocks of whole samples, a new recording (with its metadata
    // written at the start and rewritten at the end) every 64 blocks.
    const QByteArray block(65536, '\x80');
    for (int recording = 0;; ++recording) {
        SigmfRecorder recorder;
        recorder.setMinimumFreeBytes(0);
        QString error;
        const SigmfCapture capture{QStringLiteral("cu8"), 250000, 437345000.0,
                                   QDateTime::currentDateTimeUtc(), QStringLiteral("test")};
        if (!recorder.start(folder, QStringLiteral("rec%1").arg(recording), capture, &error))
            return 1;
        for (int i = 0; i < 64; ++i) {
            recorder.write(block.constData(), block.size(), &error);
            recorder.annotate(i * 32768, 100, QStringLiteral("packet %1").arg(i));
        }
        recorder.stop();
        tell();
    }
}

} // namespace

class KilledWhileWritingTest : public QObject
{
    Q_OBJECT

    // Starts a writer of kind in folder and kills it delayMs after its first whole write.
    static bool killWriter(const QString &kind, const QString &folder, int delayMs)
    {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {"--write", kind, folder});
        if (!writer.waitForStarted(30000))
            return false;
        if (!QTest::qWaitFor([&] { return writer.canReadLine() || writer.waitForReadyRead(100); },
                             120000))
            return false;
        QTest::qWait(delayMs);
        writer.kill(); // SIGKILL
        return writer.waitForFinished(30000) && writer.exitStatus() == QProcess::CrashExit;
    }

    static QList<int> delaysMs() { return {0, 1, 3, 7, 15, 31, 63, 127}; }

private slots:
    void partialDownloadIsOldOrNew()
    {
        QTemporaryDir folder;
        for (int delay : delaysMs()) {
            QVERIFY(killWriter(QStringLiteral("partial"), folder.path(), delay));
            const QString path = folder.filePath(QStringLiteral("FILE.partial"));
            PartialFile::Fragments read(fragmentCount);
            PartialFile::fillMissing(path, downloadEntry(), read);
            QVERIFY2(read == fragmentsOf(0) || read == fragmentsOf(1),
                     qPrintable(QStringLiteral("after %1 ms").arg(delay)));
            // The next pass fills its missing fragments from the file and writes it again.
            PartialFile::Fragments next(fragmentCount);
            next[1] = QByteArray("new");
            PartialFile::fillMissing(path, downloadEntry(), next);
            QCOMPARE(next[0], read[0]);
            QCOMPARE(next[1], QByteArray("new"));
            QVERIFY(PartialFile::write(path, downloadEntry(), next));
        }
    }

    void settingsAreOldOrNew()
    {
        for (int delay : delaysMs()) {
            // A folder each time: Qt keeps the settings files it has read in this process.
            QTemporaryDir folder;
            QVERIFY(killWriter(QStringLiteral("settings"), folder.path(), delay));
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
            SettingsHolder holder;
            SettingsProxy proxy(&holder); // loads, as at start
            const int g = holder.tsi - 10000;
            QVERIFY2(g == 0 || g == 1, qPrintable(QString::number(holder.tsi)));
            SettingsHolder expected;
            setHolder(expected, g);
            QCOMPARE(holder.wdn, expected.wdn);
            QCOMPARE(holder.tsla, expected.tsla);
            QCOMPARE(holder.uu, expected.uu);
            QCOMPARE(holder.rabr, expected.rabr);
            // The program goes on: the next save succeeds.
            holder.uu = QStringLiteral("after");
            QVERIFY(proxy.saveSettings());
        }
    }

    void recordingsAreWholeAndReplayable()
    {
        QTemporaryDir folder;
        for (int delay : delaysMs()) {
            QVERIFY(killWriter(QStringLiteral("recording"), folder.path(), delay));
            const QStringList metas =
                QDir(folder.path()).entryList({"*.sigmf-meta"}, QDir::Files, QDir::Name);
            QVERIFY(!metas.isEmpty());
            for (const QString &name : metas) {
                QFile metaFile(folder.filePath(name));
                QVERIFY(metaFile.open(QIODevice::ReadOnly));
                SigmfMeta meta;
                QString error;
                QVERIFY2(parseSigmfMeta(metaFile.readAll(), &meta, &error),
                         qPrintable(name + ": " + error));
                QCOMPARE(meta.sampleRate, 250000.0);
                // The data holds whole samples (a write cut by the kill ends at a page), and
                // replays.
                const QString data = folder.filePath(name).replace(".sigmf-meta", ".sigmf-data");
                QCOMPARE(QFileInfo(data).size() % 2, 0);
                const OpenedRecording opened = openRecording(data, {}, &error);
                QVERIFY2(opened.reader, qPrintable(name + ": " + error));
                QCOMPARE(opened.info.frames, QFileInfo(data).size() / 2);
            }
            // Recording starts again beside what the killed one left.
            SigmfRecorder recorder;
            recorder.setMinimumFreeBytes(0);
            QString error;
            QVERIFY(recorder.start(folder.path(), QStringLiteral("after%1").arg(delay),
                                   {QStringLiteral("cu8"), 250000, std::nullopt,
                                    QDateTime::currentDateTimeUtc(), QString()},
                                   &error));
            QVERIFY(recorder.write("\x80\x80", 2, &error));
            recorder.stop();
            for (const QString &name : QDir(folder.path()).entryList({"*"}, QDir::Files))
                QFile::remove(folder.filePath(name));
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // As the program names itself: the settings store is found by these names.
    QCoreApplication::setOrganizationName(QStringLiteral("TARN-1 Team"));
    QCoreApplication::setApplicationName(QStringLiteral("TARNGNDAPP"));
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--write")) {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return writeForever(arguments.at(2), arguments.at(3));
    }
    KilledWhileWritingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedwhilewriting.moc"
