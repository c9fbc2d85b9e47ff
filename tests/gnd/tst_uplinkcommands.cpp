// The uplink command checks and one-line descriptions, through the ground-station link's
// queueUplink: every uplink type, with the texts written out from the command formats. The uplink
// is off, so every command that passes its checks is refused at the gate.

#include "gndconnection.h"
#include "messagecapture.h"
#include "uplinkpackets.h"

#include <QSignalSpy>
#include <QtTest>

using namespace t1obc;

namespace {

// The warning queueUplink gives when a command passed its checks but the uplink is disabled; every
// row with an empty refusal expects exactly this one warning.
const QString uplinkOff = QStringLiteral("You can not send commands without having UPLINK_ENABLED");

// A row of the table: the command, its description (empty when refused), the refusal, and the
// payload it would have had.
void addRow(const char *name, const QVariant &command, const QString &description,
            const QByteArray &payload, const QString &refusal = QString())
{
    // The values are streamed in the order the columns were added in
    // commandIsDescribedOrRefused_data: command, description, payload, refusal.
    QTest::newRow(name) << command << description << payload << refusal;
}

// Wraps the record in a QVariant so queueUplink sees its packet type, and takes the expected
// payload from the record's own toByteArray, so the row checks that the link sends the record's
// bytes as they are.
template <typename Record>
void addRecordRow(const char *name, const Record &record, const QString &description)
{
    addRow(name, QVariant::fromValue(record), description, record.toByteArray());
}

// Refused rows leave description and payload empty; the test then looks only at the warning and at
// the absence of a refusal signal, so those two columns are never compared.
void addRefusalRow(const char *name, const QVariant &command, const QString &refusal)
{
    addRow(name, command, QString(), QByteArray(), refusal);
}

// Starts from a default-constructed record and applies one edit, so a row differs from the
// "default" rows only in the fields its lambda sets.
template <typename Record, typename Edit> Record edited(Edit edit)
{
    Record record;
    edit(record);
    return record;
}

// Rows of a command naming a unit: the unit's value and the whole description, which names the row.
template <typename Record, typename SetUnit>
void addUnitRows(std::initializer_list<std::pair<int, const char *>> units, SetUnit setUnit)
{
    // The init-capture copies the structured binding, because a lambda may not capture a
    // structured binding by name before C++20.
    for (const auto &[unit, text] : units)
        addRecordRow(text, edited<Record>([&, unit = unit](auto &r) { setUnit(r, unit); }), text);
}

// Only range and RBW are set; step size, start timestamp and measurement ID keep their defaults,
// which is why these descriptions end in "step: 9600, TS: 0, ID: 1".
UplinkStartSpectrumAnalyzerPacket spectrum(uint startHz, uint stopHz, int rbw)
{
    return edited<UplinkStartSpectrumAnalyzerPacket>([=](auto &r) {
        r.setStartFrequency(startHz);
        r.setStopFrequency(stopHz);
        r.setRbw(rbw);
    });
}

// Takes plain ints and casts them, so rows can also pass codes past the named enum values, such as
// rate 9 or power step 16.
UplinkSetComParametersPacket comParameters(int rate, int power)
{
    return edited<UplinkSetComParametersPacket>([=](auto &r) {
        r.setTxDataRate(static_cast<ComTxDatarate>(rate));
        r.setTxPowerLevel(static_cast<ComTxPowerLevel>(power));
    });
}

} // namespace

// Each command goes through queueUplink while the uplink is off, so an accepted command shows up
// as one uplinkCommandRefused signal carrying its description and payload instead of being queued.
class UplinkCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void commandIsDescribedOrRefused_data()
    {
        QTest::addColumn<QVariant>("command");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("refusal");

        // An empty QVariant and a variant that is neither text nor an uplink record are told
        // apart: the first is an invalid command, the second unknown.
        addRefusalRow("no command", QVariant(), "invalid command");
        addRefusalRow("a number", QVariant(42), "unknown command");
        addRefusalRow("a list", QVariant(QVariantList{1, 2}), "unknown command");
        // Text is a custom command of at most 64 characters: 65 is refused, 64 fills the payload
        // exactly, and "abc" is padded with 61 zero bytes up to 64.
        addRefusalRow("65 characters", QVariant(QString(65, 'x')), "invalid command length");
        addRow("64 characters", QVariant(QString(64, 'x')), "Custom", QByteArray(64, 'x'));
        addRow("3 characters", QVariant(QStringLiteral("abc")), "Custom",
               QByteArray("abc") + QByteArray(61, '\0'));
        // The é becomes the single Latin-1 byte 0xE9, not a two-byte UTF-8 sequence, so the
        // padding is 63 bytes.
        addRow("Latin-1 text", QVariant(QStringLiteral("é")), "Custom",
               QByteArray("\xe9") + QByteArray(63, '\0'));

        addRecordRow("ping", UplinkPingPacket(), "Ping");
        addRecordRow("antenna success", UplinkAntennaOpenSuccessPacket(), "Antenna success");
        addRecordRow("measurement request", UplinkMeasurementRequestPacket(),
                     "Measurement request");

        // A default toggle describes itself as COM; codes 0, 1, 2 and 4 have names, and 5 gives an
        // empty name after "Toggle ".
        addRecordRow("toggle, default", UplinkTogglePacket(), "Toggle COM");
        addUnitRows<UplinkTogglePacket>(
            {{0, "Toggle nothing"},
             {1, "Toggle SDC"},
             {2, "Toggle OBC"},
             {4, "Toggle Battery"},
             {5, "Toggle "}},
            [](auto &r, int unit) { r.setToggleType(static_cast<UplinkToggleType>(unit)); });
        // Reset works the same way; code 9 has no name, so the text ends after "Reset ".
        addRecordRow("reset, default", UplinkResetPacket(), "Reset COM");
        addUnitRows<UplinkResetPacket>(
            {{0, "Reset nothing"},
             {1, "Reset PCU"},
             {2, "Reset OBC"},
             {4, "Reset TID"},
             {9, "Reset "}},
            [](auto &r, int unit) { r.setResetType(static_cast<UplinkResetType>(unit)); });

        addRecordRow("COM parameters, default", UplinkSetComParametersPacket(),
                     "COM set params - TXDR: 5000 bps TXPL:?? mW (0x01)");
        addRecordRow("COM 500 bps, 10 mW", comParameters(0, 0),
                     "COM set params - TXDR: 500 bps TXPL:10 mW (0x00)");
        addRecordRow("COM 1250 bps, 25 mW", comParameters(1, 7),
                     "COM set params - TXDR: 1250 bps TXPL:25 mW (0x07)");
        addRecordRow("COM 2500 bps, step 10", comParameters(2, 10),
                     "COM set params - TXDR: 2500 bps TXPL:?? mW (0x0A)");
        addRecordRow("COM 12500 bps, 50 mW", comParameters(4, 13),
                     "COM set params - TXDR: 12500 bps TXPL:50 mW (0x0D)");
        addRecordRow("COM 25000 bps, step 14", comParameters(5, 14),
                     "COM set params - TXDR: 25000 bps TXPL:?? mW (0x0E)");
        addRecordRow("COM 50000 bps, 100 mW", comParameters(6, 15),
                     "COM set params - TXDR: 50000 bps TXPL:100 mW (0x0F)");
        // With power step 16 the expected text stops right after "TXPL:".
        addRecordRow("COM 125000 bps, power past the steps", comParameters(7, 16),
                     "COM set params - TXDR: 125000 bps TXPL:");
        // Rate code 9 is described as 50000 bps, the same as code 6.
        addRecordRow("COM rate past the codes", comParameters(9, 3),
                     "COM set params - TXDR: 50000 bps TXPL:?? mW (0x03)");

        addRecordRow("spectrum, default", UplinkStartSpectrumAnalyzerPacket(),
                     "SPA: DVB-T, step: 9600, TS: 0, ID: 1");
        // A band name replaces the numbers only when range and RBW both match; the DVB-T range
        // with RBW 7 further down keeps the numeric form.
        addRecordRow("spectrum, GSM-900", spectrum(824000000, 960000000, 6),
                     "SPA: GSM-900, step: 9600, TS: 0, ID: 1");
        addRecordRow("spectrum, ISM-100", spectrum(144000000, 146000000, 2),
                     "SPA: ISM-100, step: 9600, TS: 0, ID: 1");
        addRecordRow("spectrum, ISM-400", spectrum(432000000, 438000000, 2),
                     "SPA: ISM-400, step: 9600, TS: 0, ID: 1");
        addRecordRow("spectrum, Air", spectrum(119000000, 137000000, 5),
                     "SPA: Air, step: 9600, TS: 0, ID: 1");
        addRecordRow("spectrum, DVB-T range with another RBW", spectrum(460000000, 860000000, 7),
                     "SPA: 460000000 - 860000000, RBW: 7, step: 9600, TS: 0, ID: 1");
        addRecordRow("spectrum, own range and time",
                     edited<UplinkStartSpectrumAnalyzerPacket>([](auto &r) {
                         // Assigning spectrum(...) first sets range and RBW, and the following
                         // setters then change the three fields that spectrum leaves at their
                         // defaults.
                         r = spectrum(433000000, 436000000, 3);
                         r.setStepSize(3000);
                         r.setStartTimestamp(1700000000);
                         r.setMeasurementIdentifier(65535);
                     }),
                     "SPA: 433000000 - 436000000, RBW: 3, step: 3000, TS: 1700000000, ID: 65535");

        // The default uses both battery and capacitor; setting a battery PWM time switches the
        // text to the battery-only form with that duration.
        addRecordRow("antenna, default", UplinkOpenAntennaPacket(),
                     "Open antenna from battery and capacitor - Charge: 600000 ms, discharge: "
                     "5000 ms");
        addRecordRow("antenna from battery",
                     edited<UplinkOpenAntennaPacket>([](auto &r) { r.setBatteryPwmTime(20000); }),
                     "Open antenna from battery - PWM duration: 20000 ms");

        // Start index 60 with a 20-character fragment is shown in full; start index 80 with the
        // default fragment is described as a clear.
        addRecordRow("beacon, default", UplinkSetBeaconPacket(),
                     "Set beacon - Starting at: 0 , message: \"hello world\"");
        addRecordRow("beacon, full fragment", edited<UplinkSetBeaconPacket>([](auto &r) {
                         r.setStartIndex(60);
                         r.setBeaconFragment(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
                     }),
                     "Set beacon - Starting at: 60 , message: \"ABCDEFGHIJKLMNOPQRST\"");
        addRecordRow("beacon, clear",
                     edited<UplinkSetBeaconPacket>([](auto &r) { r.setStartIndex(80); }),
                     "Set beacon - Clear");

        // Besides the rate and either the name or, once set, the file ID, the text adds only the
        // options a row changed: offset, length, delay, and "delete!" for the delete flag.
        addRecordRow("file download, default", UplinkFileDownloadRequestPacket(),
                     "File download: TXDR: 5000 bps, name: \"spa_1\"");
        addRecordRow("file download, every option",
                     edited<UplinkFileDownloadRequestPacket>([](auto &r) {
                         r.setFileId(12);
                         r.setOffset(217);
                         r.setLength(1024);
                         r.setRelativeTime(600);
                         r.setShouldDelete(1);
                         r.setTxDataRate(ComTxDatarate_125000bps);
                     }),
                     "File download: TXDR: 125000 bps, ID: 12, offset: 217, length: 1024, delay: "
                     "600, delete!");
        addRecordRow("file download by a full name at 500 bps",
                     edited<UplinkFileDownloadRequestPacket>([](auto &r) {
                         r.setName(QStringLiteral("0123456789"));
                         r.setTxDataRate(ComTxDatarate_500bps);
                         r.setLength(5);
                     }),
                     "File download: TXDR: 500 bps, name: \"0123456789\", length: 5");

        addRecordRow("file delete", edited<UplinkFileDeletePacket>([](auto &r) {
                         r.setFileName(QStringLiteral("spa_1"));
                     }),
                     "File delete: spa_1");
        // The filter flag adds "(filter)" after the name.
        addRecordRow("file delete by filter", edited<UplinkFileDeletePacket>([](auto &r) {
                         r.setFileName(QStringLiteral("spa_"));
                         r.setFileNameIsFilter(1);
                     }),
                     "File delete: spa_ (filter)");
    }

    void commandIsDescribedOrRefused()
    {
        QFETCH(QVariant, command);
        QFETCH(QString, description);
        QFETCH(QByteArray, payload);
        QFETCH(QString, refusal);
        // Each row makes its own link and spies, so counts start at zero and nothing carries over
        // between rows.
        GNDConnection link;
        QSignalSpy refused(&link, &GNDConnection::uplinkCommandRefused);
        QSignalSpy listChanged(&link, &GNDConnection::commandListChanged);
        MessageCapture messages;

        link.queueUplink(1, 0, command);

        // Accepted rows: exactly one refusal signal whose first argument is the description and
        // second the payload, and the uplink-off warning is the whole warning list.
        if (refusal.isEmpty()) {
            QCOMPARE(refused.size(), 1);
            QCOMPARE(refused.first().at(0).toString(), description);
            QCOMPARE(refused.first().at(1).toByteArray(), payload);
            QCOMPARE(messages.warnings(), QStringList{uplinkOff});
        } else {
            // Rows refused by the checks emit no signal, and their only warning is the refusal
            // text.
            QCOMPARE(refused.size(), 0);
            QCOMPARE(messages.warnings(), QStringList{refusal});
        }
        // Nothing is queued while the uplink is off.
        QCOMPARE(link.commands(), QStringList());
        QCOMPARE(listChanged.size(), 0);
    }

    void recordsGoUpAsTheirTwentyTwoBytes()
    {
        GNDConnection link;
        QSignalSpy refused(&link, &GNDConnection::uplinkCommandRefused);
        // A ping record goes up as 22 bytes: a first byte of 1 followed by 21 zero bytes.
        link.queueUplink(3, 0, QVariant::fromValue(UplinkPingPacket()));
        QCOMPARE(refused.first().at(1).toByteArray(), QByteArray(1, '\1') + QByteArray(21, '\0'));
    }
};

QTEST_GUILESS_MAIN(UplinkCommandsTest)
#include "tst_uplinkcommands.moc"
