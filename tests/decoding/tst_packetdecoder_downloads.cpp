// Files downloaded in fragments as the decoder hands them on: one download at a time, the file
// written under the downloads folder with the satellite's prefix, a missed fragment completed by
// a later pass, the reception time-out and the end of the decoder closing an open download, and
// complete spectrum files passed on.

#include "decodertestfixture.h"
#include "downlinkfiles.h"
#include "downloadtypes.h"

#include <QtTest>

using namespace DownlinkFrames;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened, so a missing file fails the
    // comparison with the expected contents instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of `size` bytes of printable text, different for each seed.
TxFile textFile(const std::string &name, int size, int seed = 0)
{
    TxFile file;
    file.name = name;
    file.type = TX_FILE_TEXT;
    // Letters cycle from 'A' + seed, so files of one size with seeds 0 and 7 differ in every byte,
    // since 7 is not a multiple of 26.
    for (int i = 0; i < size; ++i)
        file.bytes.push_back(static_cast<uint8_t>('A' + (i + seed) % 26));
    return file;
}

QByteArray contents(const TxFile &file)
{
    return QByteArray(reinterpret_cast<const char *>(file.bytes.data()),
                      static_cast<int>(file.bytes.size()));
}

std::vector<std::vector<uint8_t>> fragments(const TxFile &file)
{
    std::string error;
    // The error text of txFileDownloadPackets is dropped. The tests below rely on 217 content
    // bytes per fragment: 300 bytes make 2 fragments, while 500 and 600 bytes make 3, the last one
    // short.
    return txFileDownloadPackets(file, &error);
}

// A decoder for TARN-1 that follows the time of the test, after a sync frame announcing AO-40
// frames: every file fragment goes in coded, as from a receiver.
struct FileStation : DecoderFixture
{
    FileStation()
    {
        decoder.changePrefix(QStringLiteral("tarn1"));
        decoder.changeSatellite(SatelliteChanger::Satellites::TARN1);
        decoder.followSignalTime();
        // syncFrame(1, 2) announces AO40 at 1250 bit/s, so each fragment must go in wrapped by
        // ao40Frame.
        receive(syncFrame(1, 2));
    }

    void send(const std::vector<std::vector<uint8_t>> &packets, const QList<int> &indices)
    {
        for (const int index : indices)
            receive(ao40Frame(toByteArray(packets.at(static_cast<size_t>(index)))));
    }

    // The largest qint64 time lies past any time-out that is pending, so that time-out expires at
    // once.
    void timeOut() { decoder.signalTimeReached(std::numeric_limits<qint64>::max()); }

    QString file(const QString &name) const
    {
        // Each file of this station carries the prefix set in the constructor, followed by an
        // underscore.
        return folder.filePath(QStringLiteral("tarn1_") + name);
    }
};

} // namespace

class PacketDecoderDownloadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Registered once before any test, so the spy on newSpectrumFile can hold the values it
    // records.
    void initTestCase() { registerDownloadTypes(); }

    void aWholeFileLandsInTheDownloadsFolder()
    {
        FileStation s;
        const TxFile file = textFile("log.txt", 500);
        s.send(fragments(file), {0, 1, 2});
        QCOMPARE(readFile(s.file("log.txt.satfile")), contents(file));
        QVERIFY(!QFile::exists(s.file("log.txt.partial")));
        // The label column has the sync row first, then one row per fragment, numbered from 1.
        QCOMPARE(s.column(2), QStringList({"TX Sync", "File download 1/3", "File download 2/3",
                                           "File download 3/3"}));
    }

    void aMissedFragmentIsCompletedInALaterPass()
    {
        FileStation s;
        const TxFile file = textFile("log.txt", 500);
        s.send(fragments(file), {0, 2});
        QVERIFY(!QFile::exists(s.file("log.txt.satfile")));
        // Fragments 0 and 2 of 3 put the gap on disk already. As the next steps show, the download
        // still takes fragment 1 later.
        QVERIFY(readFile(s.file("log.txt.partial")).contains("\nMissing fragment indices: 1\n"));

        s.send(fragments(file), {1});
        // The gap is filled, but the finished file appears only when the time-out closes the
        // download.
        QVERIFY(!QFile::exists(s.file("log.txt.satfile")));
        s.timeOut();
        QVERIFY(s.steering.contains(QStringLiteral("timeout")));
        QCOMPARE(readFile(s.file("log.txt.satfile")), contents(file));
        QVERIFY(!QFile::exists(s.file("log.txt.partial")));
    }

    void aFirstFragmentClosesTheOpenDownload()
    {
        FileStation s;
        const TxFile file = textFile("data", 600);
        s.send(fragments(file), {0, 1});
        // Two of three fragments have come and there is no partial file yet, because the download
        // is still open.
        QVERIFY(!QFile::exists(s.file("data.partial")));
        // A second fragment 0 closes the open download, which lacks index 2, and starts a new one.
        s.send(fragments(file), {0});
        QVERIFY(readFile(s.file("data.partial")).contains("\nMissing fragment indices: 2\n"));
        // The new download is completed by its own fragments 1 and 2, and the partial file is
        // removed.
        s.send(fragments(file), {1, 2});
        QCOMPARE(readFile(s.file("data.satfile")), contents(file));
        QVERIFY(!QFile::exists(s.file("data.partial")));
    }

    void aFragmentOfAnotherFileStartsItsOwnDownload()
    {
        FileStation s;
        const TxFile first = textFile("first", 300);
        const TxFile second = textFile("second", 300, 7);
        s.send(fragments(first), {0});
        s.send(fragments(second), {1});
        const QByteArray firstPartial = readFile(s.file("first.partial"));
        const QByteArray secondPartial = readFile(s.file("second.partial"));
        // The partial format is one "hex:" line per fragment received, then the missing indices.
        // first.partial has bytes 0..216 and second.partial has bytes 217 onwards.
        QVERIFY(firstPartial.startsWith("hex:" + contents(first).left(217).toHex() + "\n"));
        QVERIFY(secondPartial.contains("\nhex:" + contents(second).mid(217).toHex() +
                                       "\nMissing fragment indices: 0\n"));

        // Fragment 1 of first still completes first after a fragment of second came in between.
        s.send(fragments(first), {1});
        QCOMPARE(readFile(s.file("first.satfile")), contents(first));
    }

    void hostileNamesStayInsideTheFolder()
    {
        FileStation s;
        TxFile file = textFile("../x", 10);
        s.send(fragments(file), {0});
        // The slash of "../x" becomes an underscore. The listing shows only that file and the
        // packets log, so nothing was written outside the folder.
        QCOMPARE(readFile(s.file(".._x.satfile")), contents(file));
        QCOMPARE(QDir(s.folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList({"tarn1_.._x.satfile", "tarn1_packets.txt"}));
    }

    void aCompleteSpectrumFileIsPassedOn()
    {
        FileStation s;
        QSignalSpy spectra(&s.decoder, &PacketDecoder::newSpectrumFile);
        TxSpectrum spectrum;
        spectrum.timestamp = 1614834367;
        spectrum.startFrequencyHz = 100000000;
        spectrum.stepSizeHz = 1000;
        spectrum.rbw = 8;
        spectrum.measurementId = 42;
        // 300 amplitudes give a spectrum file of two fragments, and both are sent.
        spectrum.amplitudes.assign(300, 0x40);
        TxFile file;
        file.name = "spa_1";
        file.type = TX_FILE_SPECTRUM;
        file.bytes = txSpectrumFile(spectrum);
        s.send(fragments(file), {0, 1});

        QCOMPARE(spectra.count(), 1);
        // The signal's arguments are amplitudes, time stamp and measurement id, in that order.
        QCOMPARE(spectra.first().at(0).toByteArray(), QByteArray(300, '\x40'));
        QCOMPARE(spectra.first().at(1).value<uint32_t>(), 1614834367u);
        QCOMPARE(spectra.first().at(2).value<uint16_t>(), uint16_t{42});
        QVERIFY(readFile(s.file("spa_1.satfile")).startsWith("time stamp: 1614834367\n"));
    }

    void anOpenDownloadIsKeptWhenTheDecoderEnds()
    {
        QTemporaryDir folder;
        const QString path = folder.path() + QLatin1Char('/');
        {
            // There is no changePrefix here, so the files get the prefix "startup", as the path
            // checked below shows.
            PacketDecoder decoder(path, QStringLiteral("packets.txt"), path);
            decoder.changeSatellite(SatelliteChanger::Satellites::TARNP);
            decoder.decodablePacketReceived(QDateTime::currentDateTimeUtc(), QStringLiteral("SDR"),
                                            hex(syncFrame(1, 2)));
            decoder.decodablePacketReceived(
                QDateTime::currentDateTimeUtc(), QStringLiteral("SDR"),
                hex(ao40Frame(toByteArray(fragments(textFile("end", 300)).front()))));
        }
        // Leaving the scope above destroyed the decoder, and with it the open download was written
        // out as a partial file lacking index 1.
        QVERIFY(readFile(folder.filePath(QStringLiteral("startup_end.partial")))
                    .contains("\nMissing fragment indices: 1\n"));
    }
};

QTEST_GUILESS_MAIN(PacketDecoderDownloadsTest)
#include "tst_packetdecoder_downloads.moc"
