// The test transmitter's files and spectra, read back with the client's own downlink records:
// fragments of 217 bytes with the file entry, spectrum parts of 224 points, the spectrum file's
// header.

#include "downlinkfiles.h"

#include "downlinkpackets.h"

#include <QtTest>

namespace {

QByteArray toByteArray(const std::vector<uint8_t> &bytes)
{
    // Copies the bytes into a QByteArray so the client's fromBytes readers can parse them. The
    // size is cast to int, which Qt's constructor takes.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}

TxSpectrum spectrumOf(int points)
{
    TxSpectrum spectrum;
    spectrum.timestamp = 1614834367;
    spectrum.startFrequencyHz = 460000000;
    spectrum.stepSizeHz = 9600;
    spectrum.rbw = 8;
    spectrum.measurementId = 42;
    spectrum.uplinkSerial = 7;
    for (int k = 0; k < points; ++k)
        spectrum.amplitudes.push_back(static_cast<uint8_t>(k));
    return spectrum;
}

} // namespace

class DownlinkFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void aFileGoesOutInFragmentsOf217Bytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lengths");
        // 500 = 217 + 217 + 66, and 434 fills exactly two fragments. An empty file still sends one
        // packet, with no data bytes.
        QTest::newRow("500 bytes") << 500 << QList<int>{217, 217, 66};
        QTest::newRow("exactly two fragments") << 434 << QList<int>{217, 217};
        QTest::newRow("empty") << 0 << QList<int>{0};
    }

    void aFileGoesOutInFragmentsOf217Bytes()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lengths);
        TxFile file;
        file.name = "measure_12.bin";
        file.type = TX_FILE_MEASUREMENT;
        file.timestamp = 1614834367;
        for (int i = 0; i < size; ++i)
            file.bytes.push_back(static_cast<uint8_t>(i * 13));
        std::string error;
        const std::vector<std::vector<uint8_t>> packets = txFileDownloadPackets(file, &error);
        QCOMPARE(int(packets.size()), lengths.size());

        QSet<QByteArray> signatures;
        QByteArray sent;
        for (int index = 0; index < lengths.size(); ++index) {
            // Each packet is 256 bytes long, however much of its 217-byte data field is used.
            QCOMPARE(int(packets[index].size()), 256);
            const auto packet = t1obc::FileDownloadPacket::fromBytes(toByteArray(packets[index]));
            QCOMPARE(packet.packetType(), t1obc::DownlinkPacketType_FileDownload);
            QCOMPARE(packet.timestamp(), 1614834367u);
            QCOMPARE(int(packet.index()), index);
            QCOMPARE(int(packet.count()), lengths.size());
            QCOMPARE(packet.entry().type(), TX_FILE_MEASUREMENT);
            QCOMPARE(int(packet.entry().size()), size);
            QCOMPARE(packet.entry().timestamp(), 1614834367u);
            // The entry drops the ".bin" extension from the name.
            QCOMPARE(packet.entry().name(), QStringLiteral("measure_12"));
            const QByteArray data = packet.data();
            sent += data.left(lengths.at(index));
            // The unused tail of the last fragment must be zeros.
            QCOMPARE(data.mid(lengths.at(index)), QByteArray(217 - lengths.at(index), '\0'));
            signatures.insert(packet.signature());
        }
        QCOMPARE(sent, toByteArray(file.bytes));
        // The signature differs from packet to packet, so the set ends up with as many entries as
        // there are packets.
        QCOMPARE(signatures.size(), lengths.size());
    }

    void aFileNeedingMoreThan65535FragmentsIsRefused()
    {
        TxFile file;
        // 65535 × 217 + 1 bytes would need a 65536th fragment, and the refusal says so. One byte
        // fewer fits exactly in 65535 packets.
        file.bytes.resize(65535 * 217 + 1);
        std::string error;
        QVERIFY(txFileDownloadPackets(file, &error).empty());
        QVERIFY(error.find("65536 fragments") != std::string::npos);
        file.bytes.pop_back();
        QCOMPARE(txFileDownloadPackets(file, &error).size(), size_t{65535});
    }

    void aMeasurementGoesOutInPartsOf224Points()
    {
        const TxSpectrum spectrum = spectrumOf(500);
        std::string error;
        const std::vector<std::vector<uint8_t>> packets = txSpectrumPackets(spectrum, &error);
        QCOMPARE(packets.size(), size_t{3});
        // 500 = 224 + 224 + 52 points.
        const QList<int> lengths{224, 224, 52};
        for (int index = 0; index < 3; ++index) {
            const auto packet = t1obc::SpectrumPacket::fromBytes(toByteArray(packets[index]));
            QCOMPARE(packet.packetType(), t1obc::DownlinkPacketType_SpectrumResult);
            QCOMPARE(packet.timestamp(), 1614834367u);
            QCOMPARE(packet.startFreq(), 460000000u);
            QCOMPARE(packet.stepSize(), 9600u);
            QCOMPARE(packet.rbw(), 8);
            QCOMPARE(packet.index(), index);
            QCOMPARE(packet.count(), 3);
            // dataLength gives the points actually used, and the data beyond them is not compared.
            QCOMPARE(int(packet.dataLength()), lengths.at(index));
            QCOMPARE(int(packet.reqUplinkSerial()), 7);
            QCOMPARE(int(packet.measurementId()), 42);
            QCOMPARE(packet.data().left(lengths.at(index)),
                     toByteArray(spectrum.amplitudes).mid(224 * index, lengths.at(index)));
        }
    }

    void aMeasurementHasOneTo255Parts()
    {
        std::string error;
        // Zero points, and anything over 255 parts of 224 points, give no packets. Exactly 255
        // full parts are accepted.
        QVERIFY(txSpectrumPackets(spectrumOf(0), &error).empty());
        QVERIFY(txSpectrumPackets(spectrumOf(255 * 224 + 1), &error).empty());
        QCOMPARE(txSpectrumPackets(spectrumOf(255 * 224), &error).size(), size_t{255});
    }

    void aSpectrumFileIsItsHeaderAndTheAmplitudes()
    {
        const TxSpectrum spectrum = spectrumOf(3);
        // The file bytes are compared whole against a fixed expected value, which covers the field
        // order and byte order of the header.
        QCOMPARE(toByteArray(txSpectrumFile(spectrum)),
                 QByteArray::fromHex("bf6a4060 000b6b1b 00566b1b 80250000 0700 2a00 08 000102"));
    }
};

// Runs the Qt test without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DownlinkFilesTest)
#include "tst_downlinkfiles.moc"
