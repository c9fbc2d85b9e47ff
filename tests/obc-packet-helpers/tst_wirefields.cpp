/*
 * Checks the wire-field helpers against hex byte images written by hand: little-endian integer
 * reads, 24-bit big-endian fields and the int24 value, bit ranges inside 8- and 16-bit units,
 * fixed-length Latin-1 text and the signal-level conversion. Each data-driven check pairs a _data
 * method that adds rows with a method of the same name that reads them back through QFETCH. Writes
 * go into buffers with guard bytes around the field, so a write that runs past either end shows up
 * in the comparison.
 */
#include "int24.h"
#include "wirefields.h"

#include <QtTest>

using namespace t1obc;

namespace {

// Turns a hex string such as "3412" into the bytes 0x34 0x12, so every case states its bytes in
// wire order.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Gives the unsigned bytes the helpers take; this const overload serves reads, and the overload
// below gives writable bytes.
const quint8 *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const quint8 *>(bytes.constData());
}

quint8 *bytesOf(QByteArray &bytes)
{
    return reinterpret_cast<quint8 *>(bytes.data());
}

} // namespace

class TestWireFields : public QObject
{
    Q_OBJECT

private slots:
    void readsLittleEndianIntegers()
    {
        // The first byte is the least significant: 34 12 gives 0x1234, and FE FF read as a signed
        // short gives -2.
        QCOMPARE(wire::readLittleEndian<ushort>(bytesOf(hex("3412"))), ushort(0x1234));
        QCOMPARE(wire::readLittleEndian<short>(bytesOf(hex("FEFF"))), short(-2));
        QCOMPARE(wire::readLittleEndian<uint>(bytesOf(hex("78563412"))), 0x12345678u);
    }

    void reads24BitBigEndian_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("value");
        // Big-endian, most significant byte first: 00 01 02 gives 1 * 256 + 2 = 258.
        QTest::newRow("258") << hex("000102") << 258u;
        QTest::newRow("65536") << hex("010000") << 65536u;
        QTest::newRow("0x012345") << hex("012345") << 74565u;
        QTest::newRow("maximum") << hex("FFFFFF") << 16777215u;
    }

    void reads24BitBigEndian()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, value);
        QCOMPARE(wire::readUInt24(bytesOf(bytes)), value);
    }

    void writes24BitBigEndian()
    {
        QByteArray field(3, '\0');
        wire::writeUInt24(bytesOf(field), 0x012345);
        QCOMPARE(field, hex("012345"));
    }

    void saturates24BitFieldWithWarningAndKeepsNeighbours_data()
    {
        QTest::addColumn<uint>("value");
        QTest::newRow("16777216") << 16777216u;
        QTest::newRow("0xFFFFFFFF") << 0xFFFFFFFFu;
    }

    void saturates24BitFieldWithWarningAndKeepsNeighbours()
    {
        QFETCH(uint, value);
        // The 0xAA and 0xBB guards sit on either side of the three-byte field, which starts one
        // byte in.
        QByteArray guarded = hex("AA000000BB");
        // Registered before the write: the check fails if the warning never comes, and the
        // expected warning stays out of the log.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("24-bit field")));
        wire::writeUInt24(bytesOf(guarded) + 1, value);
        // A value above 0xFFFFFF is stored as FF FF FF, the largest 24-bit value, and is not cut
        // down to its low bytes, which for 16777216 would give 00 00 00.
        QCOMPARE(guarded, hex("AAFFFFFFBB"));
    }

    void int24KeepsItsBytesInWireOrder()
    {
        int24 value;
        value.setValue(0x0A0B0C);
        QByteArray image(3, '\0');
        value.copyImageTo(bytesOf(image));
        QCOMPARE(image, hex("0A0B0C"));
        QCOMPARE(int24::fromImage(bytesOf(image)).value(), 0x0A0B0Cu);
    }

    void readsBitsFromTheMostSignificant_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("sixteenBit");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("value");
        QTest::newRow("bit 7 of 0x80") << hex("80") << false << 7 << 7 << 1;
        QTest::newRow("bit 0 of 0x80") << hex("80") << false << 0 << 0 << 0;
        QTest::newRow("bits 7..5 of 0xFF") << hex("FF") << false << 7 << 5 << 7;
        QTest::newRow("bits 4..1 of 0xFF") << hex("FF") << false << 4 << 1 << 15;
        QTest::newRow("bits 4..3 of 0x10") << hex("10") << false << 4 << 3 << 2;
        // The two bytes of a 16-bit unit are read low byte first: 00 80 is 0x8000, so bit 15 is
        // set and bit 7 is clear, and 01 00 is 0x0001.
        QTest::newRow("bit 15 of 00 80") << hex("0080") << true << 15 << 15 << 1;
        QTest::newRow("bit 7 of 00 80") << hex("0080") << true << 7 << 7 << 0;
        QTest::newRow("bit 0 of 01 00") << hex("0100") << true << 0 << 0 << 1;
    }

    void readsBitsFromTheMostSignificant()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sixteenBit);
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(int, value);
        const int read = sixteenBit ? wire::readBits<quint16>(bytesOf(bytes), high, low)
                                    : wire::readBits<quint8>(bytesOf(bytes), high, low);
        QCOMPARE(read, value);
    }

    void writingBitsKeepsTheOthersAndCutsTheValue()
    {
        QByteArray byte = hex("81");
        // 0x81 is 1000 0001; 0xF is cut to the three bits of 6..4, giving 1111 0001 = 0xF1, and
        // writing 0 clears only those bits again.
        wire::writeBits<quint8>(bytesOf(byte), 6, 4, 0xF);
        QCOMPARE(byte, hex("F1"));
        wire::writeBits<quint8>(bytesOf(byte), 6, 4, 0);
        QCOMPARE(byte, hex("81"));
        QByteArray unit = hex("0000");
        // A one-bit field keeps only the low bit of 3; the unit is written low byte first, so
        // 0x8000 appears as 00 80.
        wire::writeBits<quint16>(bytesOf(unit), 15, 15, 3);
        QCOMPARE(unit, hex("0080"));
    }

    void readsTextUpToTheFirstZeroByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero inside") << hex("61626300646566") << QStringLiteral("abc");
        QTest::newRow("no zero") << hex("61626364656667") << QStringLiteral("abcdefg");
        QTest::newRow("zero first") << hex("00626364656667") << QString();
        // Bytes are read as Latin-1, so the single byte E9 becomes U+00E9.
        QTest::newRow("latin-1") << hex("E9000000000000") << QStringLiteral("\u00e9");
    }

    void readsTextUpToTheFirstZeroByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(wire::readText(bytesOf(bytes), bytes.size()), text);
    }

    void writesTextCutAndPadded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        // Shorter text is padded with zero bytes, text exactly as long as the field gets no
        // terminating zero, and longer text is cut to the field length.
        QTest::newRow("short") << QStringLiteral("ab") << hex("6162000000");
        QTest::newRow("exact") << QStringLiteral("abcde") << hex("6162636465");
        QTest::newRow("long") << QStringLiteral("abcdefg") << hex("6162636465");
        QTest::newRow("empty") << QString() << hex("0000000000");
    }

    void writesTextCutAndPadded()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        // The 0x58 filler between the guards shows that all five field bytes are overwritten, the
        // padding included.
        QByteArray guarded = hex("AA5858585858BB");
        wire::writeText(bytesOf(guarded) + 1, 5, text);
        QCOMPARE(guarded, hex("AA") + field + hex("BB"));
    }

    // r * 0.5 - 131, truncated toward zero.
    void convertsSignalLevels_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("dBm");
        QTest::newRow("0") << 0 << -131;
        QTest::newRow("1 truncates -130.5") << 1 << -130;
        QTest::newRow("2") << 2 << -130;
        QTest::newRow("3 truncates -129.5") << 3 << -129;
        QTest::newRow("200") << 200 << -31;
        QTest::newRow("255 truncates -3.5") << 255 << -3;
    }

    void convertsSignalLevels()
    {
        QFETCH(int, raw);
        QFETCH(int, dBm);
        const quint8 byte = quint8(raw);
        QCOMPARE(int(wire::readSignalLevel_dBm(&byte)), dBm);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, which is enough here because these checks create
// no windows.
QTEST_GUILESS_MAIN(TestWireFields)
#include "tst_wirefields.moc"
