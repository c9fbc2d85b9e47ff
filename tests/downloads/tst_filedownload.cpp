// Files downloaded in fragments: what is written when all came, what a ".partial" file keeps when
// some did not, and how a later download of the same file entry completes it (and a download of
// another entry of the same name does not).

#include "downloadtypes.h"
#include "filedownload.h"
#include "messagecapture.h"

#include "obcenums.h"

#include <QtTest>

Q_DECLARE_METATYPE(PartialFile::Entry)

namespace {

// What a partial file holds in place of a fragment that has not arrived yet.
const QByteArray placeholderLine = QByteArrayLiteral("[FRAGMENT_MISSING]");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with an empty QByteArray cannot
    // tell an absent file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns from this helper only, so a failed open records the failure and nothing is
    // written.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Default timestamp of every entry. The file kept aside further down is named after it.
constexpr uint32_t entryTime = 1700000000;

PartialFile::Entry entry(int count, int type = t1obc::FileType_Custom,
                         uint32_t timestamp = entryTime)
{
    // Every test entry is named "file" and has size 650. Only the fragment count, type and
    // timestamp vary between calls.
    return {"file", static_cast<uint16_t>(count), static_cast<uint8_t>(type), 650, timestamp};
}

// The line a partial file ends with for entry(count, type, timestamp).
QByteArray entryLine(int count, int type = t1obc::FileType_Custom, uint32_t timestamp = entryTime)
{
    return "File entry: name hex:66696c65, fragments " + QByteArray::number(count) + ", type " +
           QByteArray::number(type) + ", size 650, timestamp " + QByteArray::number(timestamp) +
           "\n";
}

// A file download in a temporary folder, with the files it writes.
struct Download
{
    QTemporaryDir folder;
    // Relies on folder being declared first: members are built in declaration order, so the
    // temporary folder exists before its path is taken.
    QString base = folder.filePath(QStringLiteral("tarn1_file"));

    QString satfile() const { return base + QStringLiteral(".satfile"); }
    QString partial() const { return base + QStringLiteral(".partial"); }

    // Adds the fragments given by index and finishes; returns what finish() did.
    bool download(int count, const QMap<int, QByteArray> &fragments,
                  int type = t1obc::FileType_Custom) const
    {
        return download(entry(count, type), fragments);
    }
    bool download(const PartialFile::Entry &fileEntry, const QMap<int, QByteArray> &fragments) const
    {
        // Each call builds a fresh FileDownload. Anything one pass leaves for the next must
        // therefore go through the files on disk, never through memory.
        FileDownload file(base, fileEntry);
        // QMap iterates in ascending key order, so fragments are always added by rising index
        // whatever order the braces give.
        for (auto it = fragments.begin(); it != fragments.end(); ++it)
            file.addFragment(static_cast<uint16_t>(it.key()), it.value());
        return file.finish();
    }
};

} // namespace

class FileDownloadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerDownloadTypes(); }

    void fragmentsInOrderWriteTheFileAndNoPartial()
    {
        Download d;
        MessageCapture messages;
        // The fragments are joined with no separator. The text is plain ASCII, so converting it
        // from Latin-1 to UTF-8 leaves it unchanged.
        QVERIFY(d.download(3, {{0, "Hello, "}, {1, "wide "}, {2, "world"}}, t1obc::FileType_Text));
        QCOMPARE(readFile(d.satfile()), QByteArray("Hello, wide world"));
        QVERIFY(!QFile::exists(d.partial()));
        QCOMPARE(messages.warnings(), QStringList());
        QCOMPARE(messages.infos(),
                 QStringList("File download successful, " + d.satfile() + " has been created."));
    }

    void aMissingFragmentIsKeptForALaterDownload()
    {
        Download d;
        MessageCapture messages;
        // Index 1 is missing, so finish() returns false. The partial file gets one line per
        // fragment in index order: hex for those received, the placeholder for the gap, then the
        // missing indices and the entry line.
        QVERIFY(!d.download(3, {{0, "first "}, {2, "third"}}));
        QVERIFY(!QFile::exists(d.satfile()));
        QCOMPARE(readFile(d.partial()), "hex:" + QByteArray("first ").toHex() + "\n" +
                                            placeholderLine + "\n" +
                                            "hex:" + QByteArray("third").toHex() + "\n" +
                                            "Missing fragment indices: 1\n" + entryLine(3));
        QCOMPARE(messages.warnings(), QStringList("Missing fragment indices: 1"));
        QCOMPARE(messages.infos(), QStringList("File download unsuccessful, " + d.partial() +
                                               " may have been created."));

        // A later pass brings only the fragment that was missing.
        QVERIFY(d.download(3, {{1, "second "}}));
        QCOMPARE(readFile(d.satfile()), QByteArray("first second third"));
        QVERIFY(!QFile::exists(d.partial()));
    }

    void thePartialFileFillsOnlyWhatThisDownloadMissed()
    {
        Download d;
        QVERIFY(!d.download(3, {{0, "old 0 "}, {2, "old 2"}}));
        // This pass's own fragment 0 replaces the old one in the rewritten partial file. Old
        // fragment 2 is still kept there, because this pass did not bring it.
        QVERIFY(!d.download(3, {{0, "new 0 "}}));
        QCOMPARE(readFile(d.partial()).split('\n').first(), "hex:" + QByteArray("new 0 ").toHex());
        QVERIFY(d.download(3, {{1, "new 1 "}}));
        // The result shows the merge rule: fragments from the latest pass win, and only the gaps
        // are filled from the partial file.
        QCOMPARE(readFile(d.satfile()), QByteArray("new 0 new 1 old 2"));
    }

    void fragmentsOfAnyBytesSurviveThePartialFile()
    {
        Download d;
        // Line feeds, a carriage return, a zero byte and high bytes all survive, because the
        // partial file stores fragments as hex lines.
        const QByteArray first("line\nfeed\r\n\0\xff\xfe", 14);
        // A fragment whose bytes equal the placeholder text is still restored as data: it is
        // stored after "hex:", so it never matches the bare placeholder line.
        const QByteArray third = QByteArrayLiteral("[FRAGMENT_MISSING]");
        QVERIFY(!d.download(3, {{0, first}, {2, third}}));
        QVERIFY(d.download(3, {{1, QByteArray("\x80", 1)}}));
        QCOMPARE(readFile(d.satfile()), first + QByteArray("\x80", 1) + third);
    }

    void plainLinesOfEarlierPartialFilesAreTheFragmentsBytes()
    {
        Download d;
        // Lines without "hex:" are taken as the fragment's own bytes. The trailing carriage return
        // of "plain first\r\n" does not end up in the result, and a file with no entry line is
        // merged anyway.
        writeFile(d.partial(), "plain first\r\n" + placeholderLine +
                                   "\nplain third\nMissing fragment indices: 1\n");
        QVERIFY(d.download(3, {{1, " and "}}));
        QCOMPARE(readFile(d.satfile()), QByteArray("plain first and plain third"));
    }

    void aPartialFileOfAnotherFragmentCountIsNotUsed_data()
    {
        QTest::addColumn<QByteArray>("partial");
        // The fragment count of a partial file is the number of lines before its missing-indices
        // line. Four or two lines do not match 3, and a file without that line is not used either.
        const QByteArray four = "hex:41\nhex:42\nhex:43\nhex:44\nMissing fragment indices: \n";
        QTest::newRow("four fragments") << four;
        QTest::newRow("two fragments")
            << QByteArray("hex:41\nhex:42\nMissing fragment indices: \n");
        QTest::newRow("no missing-indices line") << QByteArray("hex:41\nhex:42\nhex:43\n");
    }

    void aPartialFileOfAnotherFragmentCountIsNotUsed()
    {
        QFETCH(QByteArray, partial);
        Download d;
        writeFile(d.partial(), partial);
        MessageCapture messages;
        QVERIFY(!d.download(3, {{0, "a"}, {2, "c"}}));
        QVERIFY(!QFile::exists(d.satfile()));
        // The old content is ignored and the partial file is rewritten from this download alone,
        // with its entry line added.
        QCOMPARE(readFile(d.partial()), "hex:61\n" + placeholderLine +
                                            "\nhex:63\nMissing fragment indices: 1\n" +
                                            entryLine(3));
        QVERIFY(
            messages.warnings().first().contains(QLatin1String("was not written for 3 fragments")));
    }

    // Partial files written before they named their entry are merged into any download of their
    // fragment count, as then.
    void aPartialFileWithoutItsEntryIsMergedAsBefore()
    {
        Download d;
        writeFile(d.partial(),
                  "hex:41\n" + placeholderLine + "\nhex:43\nMissing fragment indices: 1\n");
        // The entry's timestamp 1 differs from any the file could name, but this file names no
        // entry, so it is merged.
        QVERIFY(d.download(entry(3, t1obc::FileType_Custom, 1), {{1, "B"}}));
        QCOMPARE(readFile(d.satfile()), QByteArray("ABC"));
        QVERIFY(!QFile::exists(d.partial()));
    }

    // A file of the same name written anew on the satellite (another timestamp, size, type or
    // name bytes) is never completed with the old file's fragments: the old partial file is left
    // as it is beside a complete download, and kept aside when the new one needs the name.
    void aPartialFileOfAnotherEntryIsNotMerged_data()
    {
        QTest::addColumn<PartialFile::Entry>("newEntry");
        PartialFile::Entry newer = entry(3);
        newer.timestamp += 604800; // a week later
        PartialFile::Entry larger = entry(3);
        larger.size += 1;
        PartialFile::Entry text = entry(3, t1obc::FileType_Text);
        PartialFile::Entry renamed = entry(3);
        // Only the name bytes differ. Download uses the same base path for every entry, so both
        // entries compete for the same files.
        renamed.name = "file/";
        QTest::newRow("a week later") << newer;
        QTest::newRow("another size") << larger;
        QTest::newRow("another type") << text;
        QTest::newRow("another name, same path") << renamed;
    }

    void aPartialFileOfAnotherEntryIsNotMerged()
    {
        QFETCH(PartialFile::Entry, newEntry);
        Download d;
        QVERIFY(!d.download(entry(3), {{0, "old 0 "}, {2, "old 2"}}));
        const QByteArray oldPartial = readFile(d.partial());
        QVERIFY(oldPartial.endsWith(entryLine(3)));

        // Complete: written from its own fragments; the old partial file stays as it was.
        QVERIFY(d.download(newEntry, {{0, "new 0 "}, {1, "new 1 "}, {2, "new 2"}}));
        QCOMPARE(readFile(d.satfile()), QByteArray("new 0 new 1 new 2"));
        QCOMPARE(readFile(d.partial()), oldPartial);

        // Incomplete: not completed with the old fragments ("File download successful" is not
        // logged); the old file is kept aside under its entry's time.
        MessageCapture messages;
        QVERIFY(!d.download(newEntry, {{1, "new 1 "}}));
        QVERIFY(!messages.infos().join('\n').contains("File download successful"));
        // The old partial file moves to base + "_" + its entry's timestamp + ".partial", here
        // "tarn1_file_1700000000.partial", and frees the plain name for the new entry.
        QCOMPARE(readFile(d.base + "_" + QString::number(entryTime) + ".partial"), oldPartial);
        const QList<QByteArray> lines = readFile(d.partial()).split('\n');
        // The new partial file holds only this pass's fragment 1, with 0 and 2 marked missing.
        // Nothing was taken from the old entry.
        QCOMPARE(lines.mid(0, 4),
                 (QList<QByteArray>{placeholderLine, "hex:" + QByteArray("new 1 ").toHex(),
                                    placeholderLine, "Missing fragment indices: 0, 2"}));

        // The same entry's next pass completes from its own partial file.
        QVERIFY(d.download(newEntry, {{0, "new 0 "}, {2, "new 2"}}));
        QVERIFY(!QFile::exists(d.partial()));
    }

    void aLineThatIsNotHexadecimalLeavesItsFragmentMissing()
    {
        Download d;
        // "hex:4" has an odd number of digits and "hex:zz" is not hexadecimal. Fragments 0 and 2
        // therefore count as missing, while the partial file's fragment 1 is superseded by this
        // pass's "b" (hex 62).
        writeFile(d.partial(), "hex:4\nhex:42\nhex:zz\nMissing fragment indices: \n");
        MessageCapture messages;
        QVERIFY(!d.download(3, {{1, "b"}}));
        // Three warnings in all are expected for the two unreadable lines and the missing
        // fragments.
        QCOMPARE(messages.warnings().size(), 3);
        QCOMPARE(readFile(d.partial()), placeholderLine + "\nhex:62\n" + placeholderLine +
                                            "\nMissing fragment indices: 0, 2\n" + entryLine(3));
    }

    void aRepeatedFragmentReplacesTheEarlierOne()
    {
        Download d;
        MessageCapture messages;
        FileDownload file(d.base, entry(3, t1obc::FileType_Custom));
        file.addFragment(0, "a");
        file.addFragment(1, "b");
        file.addFragment(2, "c");
        // Index 1 arrives after 2, when index 3 was expected next. It warns but still replaces the
        // earlier "b".
        file.addFragment(1, "B");
        QCOMPARE(messages.warnings(),
                 QStringList("Out of order fragment, expected no. 3 but received no. 1"));
        QVERIFY(file.finish());
        QCOMPARE(readFile(d.satfile()), QByteArray("aBc"));
    }

    void anIndexBeyondTheFragmentCountIsRejected()
    {
        Download d;
        MessageCapture messages;
        FileDownload file(d.base, entry(2, t1obc::FileType_Custom));
        file.addFragment(0, "a");
        // Index 2 is not below the count of 2, so it is dropped with a warning. Fragment 1 that
        // follows raises no out-of-order warning, so the rejected index did not move the expected
        // one.
        file.addFragment(2, "c");
        file.addFragment(1, "b");
        QCOMPARE(messages.warnings(),
                 QStringList("Fragment index should be less(!) than packetCount_priv"));
        QVERIFY(file.finish());
        QCOMPARE(readFile(d.satfile()), QByteArray("ab"));
    }

    void aDeletedFileIsNotCreated()
    {
        Download d;
        MessageCapture messages;
        // A deleted file writes neither the file nor a partial file, and finish() returns false
        // even though fragments arrived.
        QVERIFY(!d.download(2, {{0, "a"}}, t1obc::FileType_Deleted));
        QVERIFY(!QFile::exists(d.satfile()));
        QVERIFY(!QFile::exists(d.partial()));
        QCOMPARE(messages.infos(),
                 QStringList("Downloaded a deleted file, it will not be created"));
    }

    void finishingTwiceOrWithNothingAddedDoesNothing()
    {
        Download d;
        FileDownload file(d.base, entry(1, t1obc::FileType_Custom));
        // Nothing added: finish() fails and the download does not count as finished.
        QVERIFY(!file.finish());
        QVERIFY(!file.isFinished());
        file.addFragment(0, "a");
        QVERIFY(file.finish());
        QVERIFY(file.isFinished());
        QVERIFY(QFile::remove(d.satfile()));
        // Once finished, a second finish() returns false and does not write the file again, which
        // is why the removed file stays absent.
        QVERIFY(!file.finish());
        QVERIFY(!QFile::exists(d.satfile()));
    }

    void eachFileTypeIsWrittenInItsForm_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("written");
        // Contains a zero byte, 0xFF and a line feed, to show that custom and unknown types are
        // written byte for byte.
        const QByteArray binary("\x01\x00\xff\n", 4);
        QTest::newRow("text: Latin-1 up to the first zero, as UTF-8")
            << int(t1obc::FileType_Text) << QByteArray("caf\xe9\0rest", 9)
            << QByteArray("caf\xc3\xa9");
        QTest::newRow("custom: the bytes") << int(t1obc::FileType_Custom) << binary << binary;
        QTest::newRow("unknown type: the bytes") << 99 << binary << binary;
        QTest::newRow("spectrum: its dump")
            << int(t1obc::FileType_Spectrum) << QByteArray(21, '\0') + "\x02"
            << QByteArray("time stamp: 0\nstart frequency: 0\nstop frequency: 0\nstep size: 0\n"
                          "rbw: 0\nuplink serial: 0\nmeasurement id: 0\n0: -130\n");
        // OBC temperature every second for a minute, one sample.
        QTest::newRow("measurement: its dump")
            << int(t1obc::FileType_UniversalMeasurement)
            << QByteArray::fromHex("00000000 0000 0100 00 0000 00 0020 00 00 00 01 e7ff")
            << QByteArray("========== Elapsed time: 1000\nOBC temperature: -2.5 C\n");
        QTest::newRow("file table: its dump")
            << int(t1obc::FileType_InfoTable)
            << QByteArray::fromHex("61000000000000000000 01 00 00000000 05000000")
            << QByteArray("========== File info 0\nname: a\ntype: 1\n"
                          "timestamp: 0 | 1970-01-01T00:00:00Z\nsize: 5\n\n");
    }

    void eachFileTypeIsWrittenInItsForm()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, written);
        Download d;
        QVERIFY(d.download(1, {{0, bytes}}, type));
        QCOMPARE(readFile(d.satfile()), written);
    }

    void aCompleteSpectrumFileIsHandedOn()
    {
        Download d;
        FileDownload file(d.base, entry(2, t1obc::FileType_Spectrum));
        // Records each emission of newSpectrumFile with its arguments, so their order and values
        // can be checked after finish().
        QSignalSpy spectra(&file, &FileDownload::newSpectrumFile);
        // timestamp 1614834367, start 100000000, stop 100002000, step 1000, serial 7, id 42,
        // rbw 8, then the amplitudes 0x00, 0x02, 0xFF in the second fragment.
        file.addFragment(0,
                         QByteArray::fromHex("bf6a4060 00e1f505 d0e8f505 e8030000 0700 2a00 08"));
        // The header fills the first fragment and the amplitudes sit in the second. The signal is
        // emitted only from the joined fragments.
        file.addFragment(1, QByteArray::fromHex("0002ff"));
        QVERIFY(file.finish());
        QCOMPARE(spectra.count(), 1);
        const QList<QVariant> s = spectra.first();
        // Argument order: amplitudes, timestamp, measurement id, start frequency, step size, then
        // rbw. The stop frequency is not among them.
        QCOMPARE(s.at(0).toByteArray(), QByteArray::fromHex("0002ff"));
        QCOMPARE(s.at(1).value<uint32_t>(), 1614834367u);
        QCOMPARE(s.at(2).value<uint16_t>(), uint16_t{42});
        QCOMPARE(s.at(3).value<uint32_t>(), 100000000u);
        QCOMPARE(s.at(4).value<uint32_t>(), 1000u);
        QCOMPARE(s.at(5).value<uint8_t>(), uint8_t{8});
        QVERIFY(
            readFile(d.satfile()).endsWith("100000000: -131\n100001000: -130\n100002000: -4\n"));
    }

    void aSpectrumFileShorterThanItsHeaderIsNotHandedOn()
    {
        Download d;
        MessageCapture messages;
        FileDownload file(d.base, entry(1, t1obc::FileType_Spectrum));
        QSignalSpy spectra(&file, &FileDownload::newSpectrumFile);
        // Twenty bytes, one short of the 21-byte header used above. finish() still succeeds, but
        // the signal is not emitted and the file content is empty.
        file.addFragment(0, QByteArray(20, '\x01'));
        QVERIFY(file.finish());
        QCOMPARE(spectra.count(), 0);
        QCOMPARE(messages.warnings(),
                 QStringList("Downloaded spectrum file is shorter than a SpectrumFileHeader"));
        QCOMPARE(readFile(d.satfile()), QByteArray());
    }

    void aFileThatCannotBeWrittenKeepsThePartialFile()
    {
        Download d;
        QVERIFY(!d.download(2, {{0, "a"}}));
        // A folder with the file's name makes the file impossible to open for writing.
        QVERIFY(QDir(d.folder.path()).mkdir(QStringLiteral("tarn1_file.satfile")));
        MessageCapture messages;
        QVERIFY(!d.download(2, {{1, "b"}}));
        QVERIFY(messages.warnings().first().startsWith("Could not open file " + d.satfile() +
                                                       " for writing, discarding data"));
        // The partial file survives, still holding fragment 0 ("a", hex 61), for a later pass.
        QVERIFY(readFile(d.partial()).startsWith("hex:61\n"));
    }
};

QTEST_GUILESS_MAIN(FileDownloadTest)
#include "tst_filedownload.moc"
