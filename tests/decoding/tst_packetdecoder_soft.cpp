// The decoder's intake of the soft-decision receiver's frames: coded frames go on only when the
// code confirms them, exactly as from the standard receiver; refused candidates leave no trace
// but a count; sync frames read their codes from the soft symbols.

#include "decodertestfixture.h"
#include "fskdemod.h"
#include "messagecapture.h"
#include "softfskreceiver.h"
#include "softsymbols.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using namespace DownlinkFrames;

namespace {

// Soft symbols of a frame's bits: sure ones (+-96 from the middle), and the bits listed sent
// wrong but with little confidence (+-10 on the wrong side).
SoftSymbols symbolsOf(const QByteArray &frame, const QList<int> &weakWrongBits = {})
{
    // Eight symbols per byte, most significant bit first, with 128 as the middle: a sure one is
    // 224 and a sure zero 32, while a listed bit sent wrong is 118 for a one and 138 for a zero,
    // ten past the middle on the wrong side.
    std::vector<uint8_t> symbols(static_cast<size_t>(8 * frame.size()));
    for (int i = 0; i < 8 * frame.size(); i++) {
        // Symbol i is bit 7 - i % 8 of byte i / 8; symbol 9, for example, is the 0x40 bit of byte
        // 1.
        const bool one = static_cast<unsigned char>(frame.at(i / 8)) >> (7 - i % 8) & 1;
        const bool wrong = weakWrongBits.contains(i);
        symbols[static_cast<size_t>(i)] =
            static_cast<uint8_t>(wrong ? (one ? 118 : 138) : (one ? 224 : 32));
    }
    return softSymbolsFrom(symbols, 0.05f);
}

// The hard bytes that go with the symbols.
QByteArray hardBytes(const SoftSymbols &soft)
{
    // Trailing symbols short of a whole byte are dropped by the division. A symbol at or above 128
    // sets its bit, the same split symbolsOf uses, so weak wrong bits also come out wrong in these
    // bytes.
    QByteArray bytes(soft.symbols.size() / 8, '\0');
    for (int i = 0; i < soft.symbols.size(); i++) {
        if (static_cast<unsigned char>(soft.symbols.at(i)) >= 128)
            bytes[i / 8] = static_cast<char>(bytes.at(i / 8) | (0x80 >> (i % 8)));
    }
    return bytes;
}

QStringList packetsFileLines(const DecoderFixture &f)
{
    // A file that cannot be opened counts as having no lines, so tests expecting an empty file
    // also pass when it does not exist.
    QFile file(f.packetsFilePath(QStringLiteral("tarn1")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class PacketDecoderSoftTest : public QObject
{
    Q_OBJECT

    DecoderFixture *f = nullptr;

    // Sends a sync frame with only sure symbols through the soft path, under the source text "SDR
    // 1250 BPS", as the announcement of a rate code and mode.
    void announce(int rateCode, int mode)
    {
        const QByteArray sync = syncFrame(rateCode, mode);
        f->decoder.softFrameReceived(f->receivedAt(), QStringLiteral("SDR 1250 BPS"), hex(sync),
                                     symbolsOf(sync));
    }

    void receiveSoft(const SoftSymbols &soft,
                     const QString &source = QStringLiteral("SDR 12500 BPS"))
    {
        // The hex text is built from the same symbols, so the hard and soft forms of the frame
        // always agree.
        f->decoder.softFrameReceived(f->receivedAt(), source, hex(hardBytes(soft)), soft);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<SatelliteChanger::Satellites>("SatelliteChanger::Satellites");
    }

    void init()
    {
        // init and cleanup run around every test function, so each starts with a fresh fixture and
        // no rows or uploads from earlier tests.
        f = new DecoderFixture;
        f->decoder.changePrefix(QStringLiteral("tarn1"));
        f->decoder.changeSatellite(SatelliteChanger::Satellites::TARN1);
    }
    void cleanup()
    {
        delete f;
        f = nullptr;
    }

    void framesTheCodeConfirmsGoOnAsFromTheStandardReceiver_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("packet");
        const QByteArray shortPacket = packet(3, 128, 5);
        const QByteArray longPacket = packet(5, 256, 6);
        QTest::newRow("AO-40 short") << 1 << ao40ShortFrame(shortPacket) << shortPacket;
        QTest::newRow("AO-40 long") << 2 << ao40Frame(longPacket) << longPacket;
        QTest::newRow("RA128") << 3 << raFrame(shortPacket) << shortPacket;
    }

    void framesTheCodeConfirmsGoOnAsFromTheStandardReceiver()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, packet);
        // Rate code 4 goes with 12500 bit/s, matching the default source text of receiveSoft.
        announce(4, mode);
        // Forty bits wrong, each with little confidence: the soft symbols still decode.
        QList<int> wrong;
        // Wrong bits fall at 100, 147 and so on up to 1933, spread through the frame 47 bits
        // apart.
        for (int i = 0; i < 40; i++)
            wrong << 100 + 47 * i;
        const SoftSymbols soft = symbolsOf(frame, wrong);
        receiveSoft(soft);
        // Two rows, the sync frame's and the packet's, with the decoded packet in column 6 and the
        // mode's encoding name in column 3.
        QCOMPARE(f->rows.size(), 2); // the sync frame's and the packet's
        QCOMPARE(f->column(6).last(), hex(packet));
        QCOMPARE(f->column(3).last(), TransmissionMode::encodingName(mode));
        QCOMPARE(f->uploads.size(), 1);
        const QStringList lines = packetsFileLines(*f);
        QCOMPARE(lines.size(), 2);
        // The file keeps the bytes as received, weak wrong bits included, not the corrected frame.
        QVERIFY(lines.last().endsWith(QStringLiteral("\tSource: SDR 12500 BPS\tENCODED data: ") +
                                      hex(hardBytes(soft))));
    }

    void refusedCandidatesLeaveNoTraceButACount_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("frame");
        const QByteArray noise333 = packet(3, 333, 9);
        const QByteArray noise260 = packet(3, 260, 10);
        QTest::newRow("noise under AO-40 short") << 1 << noise333;
        QTest::newRow("noise under RA128") << 3 << noise260;
        QTest::newRow("a length the mode does not have") << 3 << noise333;
        // A mode of -1 skips the announcement, so the decoder has no mode when the frames arrive.
        QTest::newRow("no mode announced") << -1 << noise260;
        QTest::newRow("the satellite listens") << 0 << noise260;
    }

    void refusedCandidatesLeaveNoTraceButACount()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, frame);
        if (mode >= 0)
            announce(4, mode);
        // Counts are taken after the announcement, so the sync frame's row and line do not count
        // against the candidates.
        const int rowsBefore = f->rows.size();
        const int linesBefore = packetsFileLines(*f).size();
        QSignalSpy refused(&f->decoder, &PacketDecoder::softCandidatesRefused);
        MessageCapture messages;
        // The same plain bytes three times; none of them is a coded frame, so none should be
        // confirmed.
        for (int i = 0; i < 3; i++)
            receiveSoft(symbolsOf(frame));
        QCOMPARE(f->rows.size(), rowsBefore);
        QCOMPARE(f->uploads.size(), 0);
        QCOMPARE(packetsFileLines(*f).size(), linesBefore);
        // Refusals must log no warnings, unlike the frame with a symbol missing below.
        QVERIFY2(messages.warnings().isEmpty(), qPrintable(messages.warnings().join('\n')));
        QCOMPARE(refused.size(), 3);
        // One signal per refused candidate, and the last one carries 3, so the count runs across
        // frames rather than restarting with each.
        QCOMPARE(refused.last().first().toLongLong(), 3);
    }

    // Each code byte of a sync frame carries one bit in eight: the soft receiver's symbols
    // decide it where the hard bits are split four to four.
    void syncFrameCodesAreReadFromTheSoftSymbols()
    {
        QByteArray sync = syncFrame(4, 3); // RA128 at 12500 bit/s
        const QByteArray announced = sync;
        for (int byte = 64; byte < 70; byte++)
            sync[byte] = announced.at(byte) != 0 ? '\xF0' : '\x0F';
        SoftSymbols soft = symbolsOf(sync);
        for (int byte = 64; byte < 70; byte++) {
            // The four bits against the code byte's value are barely on their side.
            const bool one = announced.at(byte) != 0;
            for (int bit = 0; bit < 8; bit++) {
                const bool sent = static_cast<unsigned char>(sync.at(byte)) >> (7 - bit) & 1;
                // A bit that disagrees with the code stays on its own side, but only 8 or 7 from
                // the middle, while the four agreeing bits sit 96 away, so the symbols outweigh
                // it. For a nonzero code the byte is 0xF0 and its four zero bits become 120.
                if (sent != one)
                    soft.symbols[8 * byte + bit] = static_cast<char>(one ? 120 : 135);
            }
        }
        // The hex text carries the evenly split bytes, so the codes can only come from the soft
        // symbols.
        f->decoder.softFrameReceived(f->receivedAt(), QStringLiteral("SDR 1250 BPS"), hex(sync),
                                     soft);
        QVERIFY2(f->steering.contains(QStringLiteral("rate 12500")),
                 qPrintable(f->steering.join(',')));
        QVERIFY(f->steering.contains(QStringLiteral("length 260")));
        QCOMPARE(f->column(2), QStringList{QStringLiteral("TX Sync")});
        QCOMPARE(f->column(6), QStringList{hex(sync)});
        QCOMPARE(packetsFileLines(*f).size(), 1);
    }

    // Minutes of white noise through the soft-decision receiver, told to expect coded frames of
    // the announced mode: every candidate it starts is refused, and none reaches the table, the
    // packets file or the upload queue.
    void noiseAloneReachesNoRowFileOrUpload_data()
    {
        QTest::addColumn<int>("rateCode");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("seconds");
        QTest::newRow("AO-40 short at 1250 bit/s, 3 minutes") << 1 << 1 << 180;
        QTest::newRow("RA256 at 12500 bit/s, 2 minutes") << 4 << 4 << 120;
    }

    void noiseAloneReachesNoRowFileOrUpload()
    {
        QFETCH(int, rateCode);
        QFETCH(int, mode);
        QFETCH(int, seconds);
        // The bit rate for the rate code, used both for the demodulator and for the receiver.
        const int rate = txDataRates().at(rateCode);
        announce(rateCode, mode);
        const int linesAfterSync = packetsFileLines(*f).size();
        QSignalSpy refused(&f->decoder, &PacketDecoder::softCandidatesRefused);

        // fskDemodFree is the deleter, so the demodulator is freed even when a failed check
        // returns from the test early.
        std::unique_ptr<FskDemod, decltype(&fskDemodFree)> demod(fskDemodNewSdr(0, rate),
                                                                 fskDemodFree);
        // The receiver looks for frames of the coded length of the announced mode.
        SoftFskReceiver receiver(FSK_SDR_SAMPLE_RATE, rate, TransmissionMode::codedLength(mode));
        // Seeding from the rate makes each data row replay the same noise on every run.
        std::mt19937 rng(static_cast<uint32_t>(rate));
        std::normal_distribution<double> noise(0.0, 30.0);
        std::vector<uint8_t> buffer(262144);
        std::vector<SoftFskFrame> frames;
        long candidates = 0;
        for (long sent = 0; sent < long(seconds) * FSK_SDR_SAMPLE_RATE * 2;
             sent += long(buffer.size())) {
            for (uint8_t &b : buffer)
                b = static_cast<uint8_t>(std::lround(std::clamp(128.0 + noise(rng), 0.0, 255.0)));
            receiver.pushIq8(demod.get(), buffer.data(), buffer.size(), frames);
            for (const SoftFskFrame &frame : frames)
                receiveSoft(softSymbolsFrom(frame.symbols, frame.llrPerStep),
                            QStringLiteral("SDR %1 BPS").arg(frame.dataRate));
            candidates += long(frames.size());
            // Frames are cleared after each pass, so no frame is fed to the decoder twice.
            frames.clear();
        }
        // More candidates than seconds, so the check on refusals has something to count.
        QVERIFY(candidates > seconds); // noise starts many candidates
        // One refusal signal for each candidate, which means every candidate was refused.
        QCOMPARE(refused.size(), int(candidates));
        // The only row is the announcement's, and the file gains no lines after it.
        QCOMPARE(f->rows.size(), 1); // the sync frame's
        QCOMPARE(f->uploads.size(), 0);
        QCOMPARE(packetsFileLines(*f).size(), linesAfterSync);
    }

    void aFrameWithoutASymbolPerBitIsRefused()
    {
        const QByteArray sync = syncFrame(4, 3);
        SoftSymbols soft = symbolsOf(sync);
        // One symbol short of eight per byte.
        soft.symbols.chop(1);
        MessageCapture messages;
        f->decoder.softFrameReceived(f->receivedAt(), QStringLiteral("SDR 1250 BPS"), hex(sync),
                                     soft);
        QCOMPARE(f->rows.size(), 0);
        // A frame like this gives exactly one warning and leaves no row and no line in the file,
        // not even those of a sync frame.
        QCOMPARE(messages.warnings().size(), 1);
        QVERIFY(packetsFileLines(*f).isEmpty());
    }
};

QTEST_GUILESS_MAIN(PacketDecoderSoftTest)
#include "tst_packetdecoder_soft.moc"
