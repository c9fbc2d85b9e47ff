// Files and spectra through the headless tool: the test transmitter (run as a process) sends
// whole files and a live spectrum measurement, `tarngnd-cli decode`, `demod` and `receive` write
// what the program writes under the work folder's "downloads".

#include "clirun.h"

#include <QtTest>

namespace {

// exitCode stays -1 when the transmitter timed out or crashed; err is its standard error output.
struct TxRun
{
    int exitCode = -1;
    QString err;
};

// Waits up to 120 s. On timeout, the run keeps -1 and an empty err, and the QProcess destructor
// kills the process.
TxRun runTxsim(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TARN_TXSIM), arguments);
    TxRun run;
    if (!process.waitForFinished(120000))
        return run;
    // A crash gives -1, so it never matches the 0 or 1 that the tests expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a comparison with the expected text fails
    // instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Text of `size` bytes that differs from fragment to fragment.
QByteArray notes(int size)
{
    QByteArray text;
    for (int line = 0; text.size() < size; ++line)
        text += "line " + QByteArray::number(line) + " of the notes\n";
    return text.left(size);
}

// The temporary folder is removed at the end of each test. "work" is the workdir given to the
// tool, which writes its output under work/downloads.
struct Folder
{
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString download(const QString &name) const { return dir.filePath("work/downloads/" + name); }
    QStringList downloads(const QString &pattern) const
    {
        // entryList returns bare file names that match the wildcard, not paths.
        return QDir(dir.filePath(QStringLiteral("work/downloads"))).entryList({pattern});
    }
};

// The frames of the notes file as hexadecimal lines, leaving out the fragments in skip.
// The frames of one file entry: the same name, size and time in every run (timestamp, Unix
// seconds), as the satellite sends its stored file again on a later pass.
QString framesOfNotes(const Folder &f, const QByteArray &text, const QString &skip = QString(),
                      const QString &timestamp = QStringLiteral("1614834367"))
{
    // Each call rewrites notes.txt and frames.txt in the same folder, so a test decodes one set of
    // frames before asking for the next.
    const QString source = f.path(QStringLiteral("notes.txt"));
    const QString frames = f.path(QStringLiteral("frames.txt"));
    if (!writeFile(source, text))
        return {};
    // The entry is sent as type 1 under the name "notes"; skip is a comma-separated list of
    // fragment indices.
    QStringList arguments{"--format",    "hex", "--out",       frames,  "--file",      source,
                          "--file-type", "1",   "--file-name", "notes", "--timestamp", timestamp};
    if (!skip.isEmpty())
        arguments << "--skip" << skip;
    // An empty path means the source or the frames could not be written; callers check for it.
    return runTxsim(arguments).exitCode == 0 ? frames : QString();
}

CliRun decode(const Folder &f, const QString &frames)
{
    // The frames file is the positional argument; the satellite is always tarn1 and the workdir is
    // "work" in the test's folder.
    return runCli(QStringLiteral("decode"),
                  {"--satellite", "tarn1", "--workdir", f.path(QStringLiteral("work")), frames});
}

} // namespace

class CliDownloadsTest : public QObject
{
    Q_OBJECT

private slots:
    void decodeRebuildsAFileAndSavesASpectrum()
    {
        Folder f;
        const QByteArray text = notes(500);
        const QString fileFrames = framesOfNotes(f, text);
        QVERIFY(!fileFrames.isEmpty());
        QByteArray amplitudes;
        // 500 amplitude bytes: 0, 2, 4 … 198, repeating every 100 samples.
        for (int k = 0; k < 500; ++k)
            amplitudes += static_cast<char>((k % 100) << 1);
        QVERIFY(writeFile(f.path(QStringLiteral("amplitudes.bin")), amplitudes));
        const QString spectrumFrames = f.path(QStringLiteral("spectrum.txt"));
        QCOMPARE(runTxsim({"--format", "hex", "--out", spectrumFrames, "--spectrum",
                           f.path(QStringLiteral("amplitudes.bin")), "--timestamp", "1614834367"})
                     .exitCode,
                 0);
        const QString frames = f.path(QStringLiteral("all.txt"));
        // Joined into one file so that a single decode run sees both transmissions.
        QVERIFY(writeFile(frames, readFile(fileFrames) + readFile(spectrumFrames)));

        const CliRun run = decode(f, frames);
        QCOMPARE(run.exitCode, 0);
        // For the file and for the measurement: a sync frame, then three coded frames.
        QCOMPARE(jsonRows(run.out).size(), 8);
        QCOMPARE(readFile(f.download(QStringLiteral("tarn1_notes.satfile"))), text);
        // A file that was completed leaves no .partial behind.
        QCOMPARE(f.downloads(QStringLiteral("*.partial")), QStringList());

        const QStringList csv = f.downloads(QStringLiteral("tarn1_spectrum_*.csv"));
        QCOMPARE(csv.size(), 1);
        const QList<QByteArray> lines = readFile(f.download(csv.first())).split('\n');
        QCOMPARE(lines.mid(0, 5),
                 QList<QByteArray>({"Timestamp;2021-03-04T05:06:07Z", "ID;1", "RBW;8",
                                    "Frequency;Amplitude", "460000000;-131"}));
        // 4 header lines plus 500 rows, one per amplitude, plus the empty element that split()
        // yields after the final newline.
        QCOMPARE(lines.size(), 4 + 500 + 1);
        // The PNG's name carries the same time as the CSV's Timestamp line.
        QCOMPARE(QImage(f.download(QStringLiteral("tarn1_spectrum_20210304_050607.png"))).size(),
                 QSize(800, 600));
        // The run must not print the "propagateSizeHints" warning.
        QVERIFY(!run.err.contains(QLatin1String("propagateSizeHints")));
    }

    void aMissedFragmentIsCompletedByALaterRun()
    {
        Folder f;
        const QByteArray text = notes(600);
        // Skipping fragment 1 of a 600-byte file leaves a partial file that lists it as missing
        // and no .satfile.
        const QString frames = framesOfNotes(f, text, QStringLiteral("1"));
        QVERIFY(!frames.isEmpty());
        QCOMPARE(decode(f, frames).exitCode, 0);
        QVERIFY(readFile(f.download(QStringLiteral("tarn1_notes.partial")))
                    .contains("\nMissing fragment indices: 1\n"));
        QVERIFY(!QFile::exists(f.download(QStringLiteral("tarn1_notes.satfile"))));

        // The later pass hears only the missing fragment; the end of the input closes it.
        const QString again = framesOfNotes(f, text, QStringLiteral("0,2"));
        QVERIFY(!again.isEmpty());
        // This run hears fragment 1 alone and completes the file from the earlier fragments kept
        // in the partial file.
        QCOMPARE(decode(f, again).exitCode, 0);
        QCOMPARE(readFile(f.download(QStringLiteral("tarn1_notes.satfile"))), text);
        // The partial file is removed once the file is whole.
        QVERIFY(!QFile::exists(f.download(QStringLiteral("tarn1_notes.partial"))));
    }

    // A new file of the same name a week later is not completed with the old one's fragments.
    void aPartialFileOfAnOlderFileIsNotMerged()
    {
        Folder f;
        const QByteArray text = notes(600);
        QCOMPARE(decode(f, framesOfNotes(f, text, QStringLiteral("1"))).exitCode, 0);
        const QByteArray oldPartial = readFile(f.download(QStringLiteral("tarn1_notes.partial")));
        // 7 × 86400 = 604800 s later, which gives 1615439167.
        const QString weekLater = QString::number(1614834367 + 7 * 86400);
        // A different, 500-byte file with the same name and the later timestamp; only its fragment
        // 1 is sent.
        QCOMPARE(decode(f, framesOfNotes(f, notes(500), QStringLiteral("0,2"), weekLater)).exitCode,
                 0);
        // Without its fragments 0 and 2, the new file stays incomplete, because the old file's
        // fragments are not used.
        QVERIFY(!QFile::exists(f.download(QStringLiteral("tarn1_notes.satfile"))));
        // The old partial file is kept unchanged under a name that ends with its own timestamp.
        QCOMPARE(readFile(f.download(QStringLiteral("tarn1_notes_1614834367.partial"))),
                 oldPartial);
        QVERIFY(readFile(f.download(QStringLiteral("tarn1_notes.partial")))
                    .contains("timestamp " + weekLater.toLatin1()));
    }

    void demodWritesTheSameFileFromARecording()
    {
        Folder f;
        const QByteArray text = notes(300);
        QVERIFY(writeFile(f.path(QStringLiteral("notes.txt")), text));
        const QString recording = f.path(QStringLiteral("notes.cu8"));
        // Without --format and --file-name, the transmitter writes a recording at 12500 samples
        // per second and names the entry after the source file, hence "notes.txt".
        QCOMPARE(runTxsim({"--out", recording, "--file", f.path(QStringLiteral("notes.txt")),
                           "--file-type", "1", "--rate", "12500"})
                     .exitCode,
                 0);
        const CliRun run =
            runCli(QStringLiteral("demod"), {"--iq", recording, "--satellite", "tarn1", "--workdir",
                                             f.path(QStringLiteral("work"))});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(f.download(QStringLiteral("tarn1_notes.txt.satfile"))), text);
    }

    void receiveWritesTheSameFileFromAGroundStation()
    {
        Folder f;
        const QByteArray text = notes(400);
        const QString frames = framesOfNotes(f, text);
        QVERIFY(!frames.isEmpty());
        QProcess server;
        server.start(QStringLiteral(TARN_GNDSTANDIN), {"--port", "0", frames});
        QVERIFY(server.waitForReadyRead(10000));
        const QByteArray listening = server.readLine().trimmed();
        QVERIFY2(listening.startsWith("listening on "), listening.constData());

        const CliRun run = runCli(QStringLiteral("receive"),
                                  {"--gnd", "127.0.0.1:" + QString::fromLatin1(listening.mid(13)),
                                   "--satellite", "tarn1", "--workdir",
                                   f.path(QStringLiteral("work"))});
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(f.download(QStringLiteral("tarn1_notes.satfile"))), text);
    }

    void theTransmitterRefusesWhatItCannotSend_data()
    {
        // message is a fragment that the transmitter's standard error has to contain.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("file and spectrum") << QStringList{"--file", "a", "--spectrum", "b"}
                                           << "give --file or --spectrum, not both";
        QTest::newRow("unreadable file")
            << QStringList{"--file", "/nonexistent/x"} << "cannot read /nonexistent/x";
        QTest::newRow("bad skip list")
            << QStringList{"--file", "a", "--skip", "1,x"} << "--skip takes packet numbers";
        QTest::newRow("rbw out of range")
            << QStringList{"--spectrum", "b", "--rbw", "256"} << "whole numbers within their field";
        QTest::newRow("packets too short for the mode")
            << QStringList{"--file", "a", "--mode", "ao40short"}
            << "ao40short takes packets of exactly 128 bytes, not 256";
    }

    void theTransmitterRefusesWhatItCannotSend()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        Folder f;
        // "a" and "b" name files of one byte.
        for (QString &argument : arguments) {
            if (argument == QLatin1String("a") || argument == QLatin1String("b")) {
                QVERIFY(writeFile(f.path(argument), argument.toLatin1()));
                argument = f.path(argument);
            }
        }
        const TxRun run = runTxsim(
            QStringList{"--format", "hex", "--out", f.path(QStringLiteral("out"))} + arguments);
        // Every refusal in the table is expected to end with exit code 1.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(CliDownloadsTest)
#include "tst_clidownloads.moc"
