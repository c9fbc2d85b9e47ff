/*
 * Builds raw downlink packets, loads the program's QML packet views into a QQmlEngine, and checks
 * the text, section and red state of the rows those views show. Helpers in the anonymous namespace
 * write packet bytes at fixed offsets through Bytes, wrap them as typed packet QVariants, and
 * build the expected "# section" plus description list for each view. ViewHost creates a view or
 * an inline table, puts it in a tall window and reads back its shown rows. PacketViewsTest feeds
 * the packets and layouts to ViewHost through data-driven slots. initTestCase must register types
 * and context properties before any component is created, and main sets a non-UTC zone before the
 * application starts.
 */
#include "downlinkpackets.h"
#include "obcregistration.h"
#include "packethelper.h"
#include "satellitechanger.h"
#include "telemetrybytes.h"
#include "telemetryrows.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>

using namespace t1obc;

namespace {

// Used both as packet header time and as inner timestamps, so this one formatted date appears in
// many expected rows.
const quint32 november14 = 1700000000; // 2023-11-14 22:13:20 UTC

// A solar packet whose header is kind 1, timestamp and acknowledgement/signature bytes, followed
// by panel blocks 17 bytes apart (bottom 5, front 22, right 39, left 56, top 90). Within a block,
// offset +4 holds the temperature in tenths and +6 the light sensor, as the expectations show: -5
// at 9 gives "-0.5 °C", 235 at 26 gives "23.5 °C", 1 at 96 gives "1 mV".
QVariant solarPacket()
{
    // Bytes are chained, so each setter returns the same builder; offsets not written show as zero
    // in the expected rows.
    Bytes b;
    b.u8(0, 1).u32(1, november14).acknowledgements(107).signature();
    // bottom: panel 5, antenna bits 2 ("X")
    b.u32(5, 0).u16(9, -5).u16(11, 1234).u16(13, 56).u16(15, 5000).u16(17, 65535).u16(19, 3300).u8(
        21, 0xb0);
    // front: antenna bits 1
    b.u16(22 + 4, 235).u8(22 + 16, 0x08);
    // right: antenna bits 0
    b.u16(39 + 4, 230).u8(39 + 16, 0x00);
    // left: antenna bits 3
    b.u32(56, 86400).u8(56 + 16, 0x18);
    // top
    b.u16(90 + 6, 1);
    // Returns the bytes as a QVariant of the named packet type, which is what the views' packet
    // property receives in viewRow.
    return b.as<SolarPanelTelemetryPacket>();
}

// A PCU packet (kind 2) with two deployment blocks, SDC, battery and bus sections for both units.
// Expected rows show unset bytes as zero, e.g. PCU2's OBC1 consumption "0 mA", and the
// boots/uptime pair 3 and 1440 shown together as "1440 min (3 boots)".
QVariant pcuPacket()
{
    // Offsets here are absolute; only the status bytes of the PCU2 blocks are written, so their
    // other readings show 0.
    Bytes b;
    b.u8(0, 2).u32(1, november14).acknowledgements(105).signature();
    // Deployment block 1: timestamp, status byte, boot count and uptime. The status byte drives
    // the SW1, SW2, RBF and flag rows checked in viewRow_data.
    b.u32(5, november14).u8(9, 0xa8).u16(10, 3).u16(12, 1440); // deployment1
    b.u8(14 + 4, 0x44);                                        // deployment2
    // SDC chain values are plain unsigned readings; the expectations pair them directly with mA
    // and mV units.
    b.u16(27, 100).u16(29, 90).u16(31, 4100).u16(33, 200).u16(35, 180).u16(37, 4000).u8(
        39, 0x90);                                                     // sdc1
    b.u8(56, 0x60);                                                    // sdc2 status
    // Battery section of PCU1; only tarn1 and tarnp views show it, since pcuLayout omits it for
    // hux1.
    b.u16(61, 7400).u16(63, 120).u16(65, 0).u8(67, 0x88);              // battery1
    b.u8(78, 0x54);                                                    // battery2 status
    // Bus section: unregulated and regulated voltages, then the two OBC consumptions; the status
    // byte supplies the OC flags shown after each consumption.
    b.u16(83, 8000).u16(85, 5000).u16(87, 45).u16(89, 0).u8(91, 0x80); // bus1
    b.u8(104, 0x40);                                                   // bus2 status
    return b.as<PcuTelemetryPacket>();
}

// Telemetry 3; rtccs holds RTCC temperatures in tenths (TARN-1) or degrees (TARN-P, HUX-1).
Bytes onboardBytes(int rtcc1, int rtcc2, int boardStatus)
{
    // Shared by onboardPacket and onboardPacketPA so the two layouts read identical bytes and
    // differ only in the RTCC scale and board status.
    Bytes b;
    b.u8(0, 3).u32(1, november14).acknowledgements(109).signature();
    // MCU voltage, the two RTCC words, MCU temperature (301 → "30.1 °C") and EPS2-A temperatures
    // (0 → "0 °C", -400 → "-40 °C"); negative values are passed as ints and written as 16-bit
    // words.
    b.u16(5, 3300).u16(7, rtcc1).u16(9, rtcc2).u16(11, 301).u16(13, 0).u16(15, -400);
    // COM current and control bytes; 150 and 30 become the TX and RX average currents in mA.
    b.u8(17, 0x6a).u16(18, 150).u16(20, 30).u8(22, 0xa4);
    // Motion sensor blocks are 20 bytes apart (23 and 43): gyroscope at +0, magnetometer at +6,
    // accelerometer at +12, temperature at +18. -32768 and 32767 cover both ends of the signed
    // 16-bit range, and 215 shows as "21.5 °C".
    b.u16(23, 1).u16(25, -2).u16(27, 300).u16(29, -32768).u16(31, 32767).u16(41, 215); // motion
                                                                                       // sensor 1
    b.u16(43, 10).u16(45, 20).u16(47, 30).u16(61, -15); // motion sensor 2
    // The board status picks which OBC and COM are active; the PA views show the RTCC and MPU of
    // the active OBC, so 0xab makes them show rtcc2 and sensor 2.
    b.u8(63, boardStatus);
    // COM block: its timestamp 86400 shows one day after the epoch, 412 shows as "41.2 °C" and -7
    // as the SPA temperature "-0.7 °C".
    b.u32(64, 86400).u8(68, 200).u8(69, 100).u8(70, 0xdd).u16(71, 3600).u16(73, 412).u16(75,
                                                                                         -7); // COM
    // TID blocks are 16 bytes apart (77 and 93): temperature at +4 (199 → "19.9 °C"), supply at
    // +6, two big-endian 24-bit RADFET values at +8 and +11 (0x010000 → 65536 uV, 0x000102 → 258
    // uV) and the measurement count at +14.
    b.u16(81, 199)
        .u16(83, 3000)
        .u24BigEndian(85, 0x010000)
        .u24BigEndian(88, 0x000102)
        .u16(91, 42);                 // TID1
    // The largest 24-bit value, shown as "16777215 uV", checks the full width is read.
    b.u24BigEndian(93 + 8, 0xffffff); // TID2
    return b;
}

// RTCC values in tenths for tarn1: -123 shows as "-12.3 °C" and 250 as "25 °C".
QVariant onboardPacket()
{
    return onboardBytes(-123, 250, 0xa9).as<OnboardTelemetryPacket>();
}

// Board status 0xa9: OBC 1 and COM 2 active; 0xab: OBC 2 and COM 2.
QVariant onboardPacketPA(int boardStatus = 0xa9)
{
    // Same bytes with RTCC words in whole degrees, so -12 and 25 show unscaled.
    return onboardBytes(-12, 25, boardStatus).as<OnboardTelemetryPacketPA>();
}

// A tarn1 beacon (kind 4): message text from offset 5, then flash checksum, last uplink time, two
// big-endian 24-bit uptimes in minutes and single bytes for voltage drop (25 → "250 mV"), timed
// task count and mode flags, with the version text at 102.
QVariant beaconPacket()
{
    Bytes b;
    b.u8(0, 4).u32(1, november14).acknowledgements(109).signature();
    b.text(5, "Hello from TARN-1");
    b.u32(85, 0xdeadbeef).u32(89, november14).u24BigEndian(93, 0x010000).u24BigEndian(96, 0x000102);
    b.u8(99, 25).u8(100, 7).u8(101, 0x50).text(102, "1.0.7");
    return b.as<BeaconPacket>();
}

// A PA beacon: message text then six counters; 0xffffffff at 97 checks the last counter shows as
// the full unsigned value 4294967295.
QVariant beaconPacketPA()
{
    Bytes b;
    b.u8(0, 4).u32(1, november14).acknowledgements(101).signature();
    b.text(5, "HUX-1 beacon");
    b.u32(85, 100000).u16(89, 1).u16(91, 2).u16(93, 3).u16(95, 4).u32(97, 0xffffffff);
    return b.as<BeaconPacketPA>();
}

// Raw current readings that give 0 mA with calibration sets 1, 2, 3 and 4.
const int zeroCurrent[] = {33377, 33364, 33240, 33459};

// A battery packet (kind 131) with no acknowledgement bytes, matching the battery layout's lone
// Timestamp row in its Packet section. Panel blocks are 20 bytes from offset 5: valid flag at +0,
// bus byte at +1, timestamp at +2, current at +6, then temperature reference and readings.
QVariant batteryPacket(quint32 timestamp, bool zeroCurrents)
{
    Bytes b;
    b.u8(0, 131).u32(1, timestamp).signature();
    // With zeroCurrents each panel gets the raw word its calibration maps to 0 mA; otherwise raw
    // 0, which the expectations show as -305, -308, -306 and -308 mA.
    for (int panel = 0; panel < 4; ++panel)
        b.u16(5 + 20 * panel + 6, zeroCurrents ? zeroCurrent[panel] : 0);
    // Panel 1: valid, bus byte 0, no time, reference 0 (no temperature can be computed).
    b.u8(5, 1).u8(6, 0);
    // Panel 2: bus byte 1, reference 10000, temperatures of 24.853, 121.95 and -40.403 °C (set 2).
    b.u8(26, 1).u32(27, 1).u16(33, 10000).u16(35, 5075).u16(37, 10000).u16(43, 2000);
    // The shown bus is one more than the byte: 0 shows as "1" and 1 as "2".
    return b.as<BatteryPacketA>();
}

// A view or table created by the QML engine from the compiled resources, shown in a window tall
// enough for every row to have its delegate.
class ViewHost
{
public:
    // With no inline QML the other constructor falls back to loadUrl on the view file.
    ViewHost(QQmlEngine &engine, const QString &path) : ViewHost(engine, path, QByteArray()) {}

    // A table written in qml, loaded as if it were the file path.
    ViewHost(QQmlEngine &engine, const QString &path, const QByteArray &qml)
    {
        // Connected before create() so warnings raised while the component is built are collected;
        // the window as context object drops the connection when the host is destroyed.
        QObject::connect(&engine, &QQmlEngine::warnings, &m_window,
                         [this](const QList<QQmlError> &warnings) {
                             for (const QQmlError &warning : warnings)
                                 m_warnings << warning.toString();
                         });
        // Every component gets a qrc:/packets/ URL, so an inline table resolves
        // PacketDetailsTable, TelemetryObject and format.js from that folder the same way the view
        // files do.
        const QUrl url(QStringLiteral("qrc:/packets/") + path);
        QQmlComponent component(&engine);
        if (qml.isEmpty())
            component.loadUrl(url);
        else
            component.setData(qml, url);
        // create() hands the object to the caller; a failed load or a root that is not a
        // QQuickItem leaves m_item null, and callers check item() before anything else.
        m_item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_item) {
            m_warnings << component.errorString();
            return;
        }
        // 3200 pixels tall so the list instantiates a delegate for every row; a shorter window
        // would leave off-screen rows without delegates and waitForRows would time out.
        m_window.resize(640, 3200);
        m_item->setSize(m_window.size());
        // Parenting to the content item puts the view into the scene; before that it is not laid
        // out or rendered.
        m_item->setParentItem(m_window.contentItem());
        m_window.show();
    }
    // Deletes the view while its window still exists.
    ~ViewHost() { m_item.reset(); }

    // Null when creation failed.
    QQuickItem *item() const { return m_item.get(); }
    QStringList warnings() const { return m_warnings; }

    // Requires a created item with a descendant named rowList; shownRows reads what that list
    // currently displays.
    QQuickItem *list() const { return m_item->findChild<QQuickItem *>(QStringLiteral("rowList")); }

    QVector<ShownRow> rows() const { return shownRows(list()); }

    // Waits until the table has rows and every one of them its delegate.
    bool waitForRows() const
    {
        // qWaitFor processes events while polling and returns false after its timeout. An empty
        // model never satisfies count > 0, so a view whose table stays empty fails here.
        return QTest::qWaitFor([this] {
            const int count = list()->property("count").toInt();
            return count > 0 && rows().size() == count;
        });
    }

private:
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_item;
    QStringList m_warnings;
};

// Emits a "# section" line whenever the section differs from the previous row, so a section that
// returns after another is listed twice. Example: (Packet, Timestamp), (Packet, Signature),
// (Beacon, Message) gives "# Packet", "Timestamp", "Signature", "# Beacon", "Message".
QStringList sectionAndDescriptions(const QVector<ShownRow> &rows)
{
    QStringList lines;
    // Starts empty, so rows with an empty section would get no header line.
    QString section;
    for (const ShownRow &row : rows) {
        if (row.section != section)
            lines << QStringLiteral("# ") + (section = row.section);
        lines << row.description;
    }
    return lines;
}

// Produces the same "# " format as sectionAndDescriptions so layouts compare with plain list
// equality.
QStringList section(const QString &title, const QStringList &descriptions)
{
    return QStringList{QStringLiteral("# ") + title} + descriptions;
}

// Header rows of every packet that carries acknowledgements; the battery layout uses only the
// Timestamp.
const QStringList leadingRows{"Timestamp", "Signature", "ACK1", "ACK2", "ACK3"};
// Each solar panel section repeats these nine rows in this order.
const QStringList solarPanelRows{"ID",
                                 "Antenna status",
                                 "Timestamp",
                                 "Temperature",
                                 "Light sensor",
                                 "Input current",
                                 "Input voltage",
                                 "Output current",
                                 "Output voltage"};
// Used for both PCU1 and PCU2 deployment sections.
const QStringList deploymentRows{"Timestamp",       "Uptime", "Deployment SW 1",
                                 "Deployment SW 2", "RBF",    "Deployment flag",
                                 "Antenna flag"};
const QStringList sdcRows{
    "Timestamp",     "Chain1 input current", "Chain1 output current", "Chain1 output voltage",
    "Chain1 status", "Chain2 input current", "Chain2 output current", "Chain2 output voltage",
    "Chain2 status"};
const QStringList pcuBatteryRows{"Timestamp",         "Voltage",       "Charge current",
                                 "Discharge current", "Charge status", "Discharge status"};
const QStringList busRows{"Timestamp", "Unreg. bus voltage", "Reg. bus voltage", "OBC1 consumption",
                          "OBC2 consumption"};
const QStringList tidRows{"Timestamp", "Temperature", "Supply voltage",
                          "RADFET1",   "RADFET2",     "Measurement no."};
// Each battery panel has its timestamp first, then flags, current and five temperatures.
const QStringList batteryPanelRows{"Timestamp",
                                   "Valid",
                                   "One-wire bus",
                                   "Battery current",
                                   "Temperature 1 (Right)",
                                   "Temperature 2 (Top)",
                                   "Temperature 3 (Left)",
                                   "Temperature 4 (Back)",
                                   "Temperature 5 (Panel)"};

// Six panel sections in the fixed order the view lists them, after the Packet section: 6 + 6 × 10
// = 66 lines.
QStringList solarLayout()
{
    QStringList lines = section("Packet", leadingRows);
    for (const char *panel : {"Bottom", "Front", "Right", "Left", "Back", "Top"})
        lines += section(QString::fromLatin1(panel) + " solar panel", solarPanelRows);
    return lines;
}

// batteries is false only for hux1 in viewLayout_data; when set, the battery sections sit between
// the SDC and bus sections.
QStringList pcuLayout(bool batteries)
{
    QStringList lines =
        section("Packet", leadingRows) + section("PCU1 deployment telemetry", deploymentRows) +
        section("PCU2 deployment telemetry", deploymentRows) +
        section("PCU1 SDC chain telemetry", sdcRows) + section("PCU2 SDC chain telemetry", sdcRows);
    if (batteries)
        lines += section("PCU1 battery telemetry", pcuBatteryRows) +
                 section("PCU2 battery telemetry", pcuBatteryRows);
    return lines + section("PCU1 bus telemetry", busRows) + section("PCU2 bus telemetry", busRows);
}

// SPA voltage appears only for tarn1 (onboardLayoutTarn1 passes true); SPA temperature is always
// the last COM row.
QStringList comSection(bool spaVoltage)
{
    QStringList rows{"Timestamp",      "SWR bridge",  "Last RX RSSI",
                     "Supply voltage", "Temperature", "SPA works"};
    if (spaVoltage)
        rows << "SPA voltage";
    return section("COM - Communication", rows << "SPA temperature");
}

// Both TID sections share tidRows; only their titles differ.
QStringList tidSections()
{
    return section("TID1 - Total ionizing dose sensor #1", tidRows) +
           section("TID2 - Total ionizing dose sensor #2", tidRows);
}

// The tarn1 layout has two RTCC, two MPU and two SPI rows plus a TX power level row, and always
// includes both TID sections.
QStringList onboardLayoutTarn1()
{
    return section("Packet", leadingRows) +
           section("OBC - On-board computer", {"MCU voltage",
                                               "MCU temperature",
                                               "RTCC1 temperature",
                                               "RTCC2 temperature",
                                               "EPS2-A T1",
                                               "EPS2-A T2",
                                               "COM TX current (avg)",
                                               "COM RX current (avg)",
                                               "COM TX power level",
                                               "COM TX data rate",
                                               "COM1 limiter",
                                               "COM2 limiter",
                                               "MPU1 gyroscope",
                                               "MPU2 gyroscope",
                                               "MPU1 magnetometer",
                                               "MPU2 magnetometer",
                                               "MPU1 accelerometer",
                                               "MPU2 accelerometer",
                                               "MPU1 temperature",
                                               "MPU2 temperature",
                                               "Active OBC/COM",
                                               "SPI 1",
                                               "SPI 2"}) +
           comSection(true) + tidSections();
}

// PA views show a single RTCC, MPU and SPI row; tid is true for tarnp and false for hux1.
QStringList onboardLayoutPA(bool tid)
{
    return section("Packet", leadingRows) +
           section("OBC - On-board computer",
                   {"MCU voltage", "RTCC temperature", "EPS2-A T1", "EPS2-A T2",
                    "COM TX current (avg)", "COM RX current (avg)", "COM TX data rate",
                    "COM1 limiter", "COM2 limiter", "MPU gyroscope", "MPU magnetometer",
                    "MPU accelerometer", "MPU temperature", "Active OBC/COM", "SPI"}) +
           comSection(false) + (tid ? tidSections() : QStringList());
}

// The tarn1 beacon has a version row and eight diagnostic rows.
QStringList beaconLayoutTarn1()
{
    return section("Packet", leadingRows) + section("Beacon", {"Message", "Version info"}) +
           section("Diagnostic info",
                   {"OBC flash checksum", "Last uplink timestamp", "OBC uptime", "COM uptime",
                    "TX voltage drop", "Timed task count", "Energy mode", "TCXO works"});
}

// PA beacons carry counters in place of tarn1's diagnostics.
QStringList beaconLayoutPA()
{
    return section("Packet", leadingRows) + section("Beacon", {"Message"}) +
           section("Diagnostic info", {"Valid packets", "Wrong sized packets",
                                       "Packets w/ failed Golay", "Packets w/ wrong signature",
                                       "Packets w/ invalid serial", "OBC-COM UART errors"});
}

// Only a Timestamp under Packet, then four panels of nine rows each.
QStringList batteryLayout()
{
    return section("Packet", {"Timestamp"}) + section("Panel 1 (A2)", batteryPanelRows) +
           section("Panel 2 (Kapton)", batteryPanelRows) +
           section("Panel 3 (SZ2)", batteryPanelRows) + section("Panel 4 (K2)", batteryPanelRows);
}

} // namespace

// Holds one engine for every test, so type registration and context properties from initTestCase
// apply to every component created here.
class PacketViewsTest : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    // Exposed to QML as the Packet context property in initTestCase.
    PacketHelper m_packetHelper;

    // Evaluates a JavaScript expression in a probe that imports the shared texts.
    QVariant evaluate(const QString &expression)
    {
        // The expression is spliced into a property binding; the Probe.qml URL makes the relative
        // "format.js" import resolve to the packets folder. A bad expression makes create() fail,
        // which logs the error and returns an invalid QVariant whose empty text fails the
        // comparison.
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import QtQml 2.15\nimport \"format.js\" as Format\n"
                                         "QtObject { property var result: %1 }")
                              .arg(expression)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/packets/Probe.qml")));
        // The probe is deleted when this function returns, after its result has been read.
        std::unique_ptr<QObject> probe(component.create());
        if (!probe) {
            qWarning() << component.errorString();
            return {};
        }
        return probe->property("result");
    }

    // A table, row or view as the program's engine makes it, with no QML warnings on the way.
    void checkQuiet(const ViewHost &host)
    {
        // Order matters: without an item there are no rows to wait for, and warnings are checked
        // last because creating delegates while waiting can raise more.
        QVERIFY2(host.item(), qPrintable(host.warnings().join('\n')));
        QVERIFY2(host.waitForRows(), "not every row got its delegate");
        QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join('\n')));
    }

private slots:
    void initTestCase()
    {
        // Registration comes first, before any component is compiled against m_engine.
        registerTypes();
        registerSatelliteTypes();
        m_engine.rootContext()->setContextProperty(QStringLiteral("Packet"), &m_packetHelper);
        // Set on the root context before any component is created, so bindings reading these names
        // resolve on first evaluation.
        m_engine.rootContext()->setContextProperty(
            QStringLiteral("defaultMonotypeFontFamily"),
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        // The zone main() chose must really differ from UTC for the date test to mean anything.
        QVERIFY(QDateTime::fromSecsSinceEpoch(0).offsetFromUtc() != 0);
    }

    // formatDate shows UTC whatever the local zone (main() sets one 13 hours east).
    void tableFunctions_data()
    {
        // Each row names a function of PacketDetailsTable, its single argument and the expected
        // text.
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("text");
        QTest::newRow("date of 0")
            << QByteArray("formatDate") << QVariant(0.0) << "1970-01-01T00:00:00 UTC";
        QTest::newRow("date of an afternoon")
            << QByteArray("formatDate") << QVariant(double(november14))
            << "2023-11-14T22:13:20 UTC";
        // 4294967295 is the top of an unsigned 32-bit timestamp, so the formatter must not wrap.
        QTest::newRow("latest date")
            << QByteArray("formatDate") << QVariant(4294967295.0) << "2106-02-07T06:28:15 UTC";
        QTest::newRow("hex of 0a ff")
            << QByteArray("formatHexBytes") << QVariant(QByteArray("\x0a\xff", 2)) << "0aff";
        // Every byte gives two digits, leading zero bytes included: 00 00 10 → "000010".
        QTest::newRow("hex of zeros")
            << QByteArray("formatHexBytes") << QVariant(QByteArray("\0\0\x10", 3)) << "000010";
        // An empty array gives an empty string.
        QTest::newRow("hex of nothing")
            << QByteArray("formatHexBytes") << QVariant(QByteArray()) << "";
    }
    // Calls the table's function by name; QML functions take and return var as QVariant.
    // invokeMethod returns false if the table has no such method.
    void tableFunctions()
    {
        QFETCH(QByteArray, function);
        QFETCH(QVariant, argument);
        QFETCH(QString, text);
        // A table without a model still exposes the functions, so no rows are waited for here.
        ViewHost host(m_engine, QStringLiteral("PacketDetailsTable.qml"));
        QVERIFY(host.item());
        QVariant result;
        QVERIFY(QMetaObject::invokeMethod(host.item(), function.constData(),
                                          Q_RETURN_ARG(QVariant, result),
                                          Q_ARG(QVariant, argument)));
        QCOMPARE(result.toString(), text);
    }

    // dataRateText maps 0 to 7 to rates, with 0 → "500 bps" and 7 → "125000 bps"; any value
    // outside that range, either side, gives "unknown". antennaText treats anything but "0" and
    // "1" as not monitored, the empty string included.
    void sharedTexts_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::newRow("rate 0") << "Format.dataRateText(0)"
                                << "500 bps";
        QTest::newRow("rate 7") << "Format.dataRateText(7)"
                                << "125000 bps";
        QTest::newRow("rate 8") << "Format.dataRateText(8)"
                                << "unknown";
        QTest::newRow("rate 9") << "Format.dataRateText(9)"
                                << "unknown";
        QTest::newRow("rate -1") << "Format.dataRateText(-1)"
                                 << "unknown";
        QTest::newRow("antenna 0") << "Format.antennaText(\"0\")"
                                   << "Not deployed";
        QTest::newRow("antenna 1") << "Format.antennaText(\"1\")"
                                   << "Deployed";
        QTest::newRow("antenna X") << "Format.antennaText(\"X\")"
                                   << "Not monitored";
        QTest::newRow("antenna empty") << "Format.antennaText(\"\")"
                                       << "Not monitored";
    }
    void sharedTexts()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        QCOMPARE(evaluate(expression).toString(), text);
    }

    // An invalid QVariant means the property is left at its QML default. A bound set without a
    // value makes ok false; with no bounds an absent value is still ok.
    void rowDefaults_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("min");
        QTest::addColumn<QVariant>("max");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("ok");
        const QVariant unset;
        QTest::newRow("no bounds") << QVariant(5) << unset << unset << ""
                                   << "5" << true;
        QTest::newRow("unit") << QVariant(5) << unset << unset << "mV"
                              << "5 mV" << true;
        QTest::newRow("tenths") << QVariant(23.5) << unset << unset << "°C"
                                << "23.5 °C" << true;
        QTest::newRow("flag") << QVariant(false) << unset << unset << ""
                              << "false" << true;
        QTest::newRow("at minimum") << QVariant(1) << QVariant(1) << unset << ""
                                    << "1" << true;
        QTest::newRow("below minimum") << QVariant(0) << QVariant(1) << unset << ""
                                       << "0" << false;
        QTest::newRow("at maximum") << QVariant(80) << QVariant(-40) << QVariant(80) << ""
                                    << "80" << true;
        QTest::newRow("above maximum") << QVariant(81) << QVariant(-40) << QVariant(80) << ""
                                       << "81" << false;
        QTest::newRow("no value, no bound") << unset << unset << unset << ""
                                            << "undefined" << true;
        QTest::newRow("no value, minimum") << unset << QVariant(-40000) << unset << ""
                                           << "undefined" << false;
        QTest::newRow("no value, maximum") << unset << unset << QVariant(80000) << ""
                                           << "undefined" << false;
    }
    // Builds one TelemetryObject directly, outside any table, to check its computed content and ok
    // bindings.
    void rowDefaults()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, min);
        QFETCH(QVariant, max);
        QFETCH(QString, unit);
        QFETCH(QString, content);
        QFETCH(bool, ok);
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/packets/TelemetryObject.qml")));
        std::unique_ptr<QObject> row(component.create());
        QVERIFY2(row, qPrintable(component.errorString()));
        // Only valid settings are applied, so an unset value, min or max keeps the component's own
        // default.
        const std::pair<const char *, QVariant> settings[] = {
            {"value", value}, {"min", min}, {"max", max}};
        for (const auto &[name, setting] : settings) {
            if (setting.isValid())
                row->setProperty(name, setting);
        }
        // unit is always set, even when empty, because content appends it after the value.
        row->setProperty("unit", unit);
        QCOMPARE(row->property("content").toString(), content);
        QCOMPARE(row->property("ok").toBool(), ok);
    }

    // Rows of any group key, with and without a bound, drawn by the table itself.
    void tableShowsSectionsAndRedRows()
    {
        ViewHost host(m_engine, QStringLiteral("Probe.qml"), R"(
PacketDetailsTable {
    property list<TelemetryObject> rows: [
        TelemetryObject { group: "-"; description: "bounded, no value"; min: 1 },
        TelemetryObject { group: "-"; description: "no bound, no value" },
        TelemetryObject { group: "Something else"; description: "within"; value: 3; unit: "V"; min: 1; max: 3 },
        TelemetryObject { group: "Something else"; description: "own rule"; content: "fine"; ok: false }
    ]
    model: rows
})");
        checkQuiet(host);
        const QVector<ShownRow> rows = host.rows();
        QCOMPARE(rows.size(), 4);
        // Columns are section, description, content and a mark that is non-empty when the row must
        // be red.
        const QString expected[][4] = {{"Packet", "bounded, no value", "undefined", "red"},
                                       {"Packet", "no bound, no value", "undefined", ""},
                                       {"Something else", "within", "3 V", ""},
                                       {"Something else", "own rule", "fine", "red"}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows[i].section, expected[i][0]);
            QCOMPARE(rows[i].description, expected[i][1]);
            QCOMPARE(rows[i].content, expected[i][2]);
            QCOMPARE(rows[i].red, !expected[i][3].isEmpty());
        }
    }

    // Every view, with the empty packet it starts with: its sections and rows in order, none red.
    void viewLayout_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("layout");
        for (const char *satellite : {"tarn1", "tarnp", "hux1"}) {
            const QString folder = QString::fromLatin1(satellite) + '/';
            const bool tarn1 = folder == "tarn1/";
            const bool hux1 = folder == "hux1/";
            QTest::addRow("%s solar", satellite)
                << folder + "SolarTelemetryView.qml" << solarLayout();
            QTest::addRow("%s pcu", satellite)
                << folder + "PcuTelemetryView.qml" << pcuLayout(!hux1);
            QTest::addRow("%s onboard", satellite)
                << folder + "OnboardTelemetryView.qml"
                << (tarn1 ? onboardLayoutTarn1() : onboardLayoutPA(!hux1));
            QTest::addRow("%s beacon", satellite)
                << folder + "BeaconView.qml" << (tarn1 ? beaconLayoutTarn1() : beaconLayoutPA());
        }
        QTest::newRow("hux1 battery") << "hux1/BatteryView.qml" << batteryLayout();
    }
    // No packet is set, so each view shows the packet it starts with.
    void viewLayout()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, layout);
        ViewHost host(m_engine, view);
        checkQuiet(host);
        const QVector<ShownRow> rows = host.rows();
        QCOMPARE(sectionAndDescriptions(rows), layout);
        // The battery view is left out of the red check; viewRow_data shows that a zero packet
        // timestamp there is red.
        if (!view.endsWith("BatteryView.qml")) {
            for (const ShownRow &row : rows)
                QVERIFY2(!row.red, qPrintable(row.description));
        }
    }

    // Each row is one view, one packet and one shown row to find by section and description, with
    // its expected text and red state.
    void viewRow_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QVariant>("packet");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("red");

        // The test row name joins view, section, description and content, so the same row checked
        // in two views stays unique; fromUtf8 keeps "°C" intact.
        const auto row = [](const char *view, const QVariant &packet, const char *section,
                            const char *description, const char *content, bool red = false) {
            QTest::addRow("%s %s %s: %s", view, section, description, content)
                << QString::fromLatin1(view) << packet << QString::fromUtf8(section)
                << QString::fromUtf8(description) << QString::fromUtf8(content) << red;
        };

        const QVariant solar = solarPacket();
        row("tarn1/SolarTelemetryView.qml", solar, "Packet", "Timestamp",
            "2023-11-14T22:13:20 UTC");
        row("tarn1/SolarTelemetryView.qml", solar, "Packet", "Signature", "00010a107f80abcdefff");
        row("tarn1/SolarTelemetryView.qml", solar, "Packet", "ACK1", "ID=4660 (RSSI=-131 dBm)");
        row("tarn1/SolarTelemetryView.qml", solar, "Packet", "ACK2", "ID=7 (RSSI=-130 dBm)");
        row("tarn1/SolarTelemetryView.qml", solar, "Packet", "ACK3", "ID=65535 (RSSI=-3 dBm)");
        // tarnp and hux1 write the RSSI with no space before dBm, unlike tarn1.
        row("tarnp/SolarTelemetryView.qml", solar, "Packet", "ACK1", "ID=4660 (RSSI=-131dBm)");
        row("tarnp/SolarTelemetryView.qml", solar, "Packet", "ACK3", "ID=65535 (RSSI=-3dBm)");
        row("hux1/SolarTelemetryView.qml", solar, "Packet", "ACK2", "ID=7 (RSSI=-130dBm)");
        // The bottom panel's ID row shows 5 while its own timestamp word is 0.
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "ID", "5");
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Antenna status",
            "Not monitored");
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Timestamp",
            "1970-01-01T00:00:00 UTC");
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Temperature", "-0.5 °C");
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Light sensor", "1234 mV");
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Input current", "56 mA");
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Input voltage",
            "5000 mV");
        // 65535, the largest unsigned 16-bit reading, shows as is.
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Output current",
            "65535 mA");
        row("tarn1/SolarTelemetryView.qml", solar, "Bottom solar panel", "Output voltage",
            "3300 mV");
        row("tarnp/SolarTelemetryView.qml", solar, "Front solar panel", "Antenna status",
            "Deployed");
        row("tarnp/SolarTelemetryView.qml", solar, "Front solar panel", "Temperature", "23.5 °C");
        row("hux1/SolarTelemetryView.qml", solar, "Right solar panel", "Antenna status",
            "Not deployed");
        // 230 tenths shows as "23 °C", with no trailing ".0".
        row("hux1/SolarTelemetryView.qml", solar, "Right solar panel", "Temperature", "23 °C");
        row("hux1/SolarTelemetryView.qml", solar, "Left solar panel", "Antenna status",
            "Not monitored");
        row("hux1/SolarTelemetryView.qml", solar, "Left solar panel", "Timestamp",
            "1970-01-02T00:00:00 UTC");
        row("tarn1/SolarTelemetryView.qml", solar, "Top solar panel", "Light sensor", "1 mV");

        // tarn1 and hux1 share these rows; battery rows are checked on tarnp and tarn1 only, since
        // hux1's layout has none.
        const QVariant pcu = pcuPacket();
        for (const char *view : {"tarn1/PcuTelemetryView.qml", "hux1/PcuTelemetryView.qml"}) {
            row(view, pcu, "Packet", "ACK1", "ID=4660 (RSSI=-131 dBm)");
            row(view, pcu, "PCU1 deployment telemetry", "Timestamp", "2023-11-14T22:13:20 UTC");
            row(view, pcu, "PCU1 deployment telemetry", "Uptime", "1440 min (3 boots)");
            row(view, pcu, "PCU1 deployment telemetry", "Deployment SW 1", "ON");
            row(view, pcu, "PCU1 deployment telemetry", "Deployment SW 2", "OFF");
            row(view, pcu, "PCU1 deployment telemetry", "RBF", "ON");
            row(view, pcu, "PCU1 deployment telemetry", "Deployment flag", "1");
            row(view, pcu, "PCU1 deployment telemetry", "Antenna flag", "0");
            row(view, pcu, "PCU2 deployment telemetry", "Deployment SW 1", "OFF");
            row(view, pcu, "PCU2 deployment telemetry", "Deployment SW 2", "ON");
            row(view, pcu, "PCU2 deployment telemetry", "RBF", "OFF");
            row(view, pcu, "PCU2 deployment telemetry", "Deployment flag", "0");
            row(view, pcu, "PCU2 deployment telemetry", "Antenna flag", "1");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain1 input current", "100 mA");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain1 output current", "90 mA");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain1 output voltage", "4100 mV");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain1 status", "OC=1 OV=0");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain2 input current", "200 mA");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain2 output current", "180 mA");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain2 output voltage", "4000 mV");
            row(view, pcu, "PCU1 SDC chain telemetry", "Chain2 status", "OC=0; OV=1");
            row(view, pcu, "PCU2 SDC chain telemetry", "Chain1 status", "OC=0; OV=1");
            row(view, pcu, "PCU2 SDC chain telemetry", "Chain2 status", "OC=1; OV=0");
            row(view, pcu, "PCU1 bus telemetry", "Unreg. bus voltage", "8000 mV");
            row(view, pcu, "PCU1 bus telemetry", "Reg. bus voltage", "5000 mV");
            row(view, pcu, "PCU1 bus telemetry", "OBC1 consumption", "45 mA (OC=1)");
            row(view, pcu, "PCU1 bus telemetry", "OBC2 consumption", "0 mA (OC=0)");
            row(view, pcu, "PCU2 bus telemetry", "OBC1 consumption", "0 mA (OC=0)");
            row(view, pcu, "PCU2 bus telemetry", "OBC2 consumption", "0 mA (OC=1)");
        }
        row("tarnp/PcuTelemetryView.qml", pcu, "PCU1 battery telemetry", "Voltage", "7400 mV");
        row("tarnp/PcuTelemetryView.qml", pcu, "PCU1 battery telemetry", "Charge current",
            "120 mA");
        row("tarnp/PcuTelemetryView.qml", pcu, "PCU1 battery telemetry", "Discharge current",
            "0 mA");
        row("tarnp/PcuTelemetryView.qml", pcu, "PCU1 battery telemetry", "Charge status",
            "Enabled (OC=1; OV=0)");
        row("tarnp/PcuTelemetryView.qml", pcu, "PCU1 battery telemetry", "Discharge status",
            "Disabled (OC=0; OV=0)");
        row("tarn1/PcuTelemetryView.qml", pcu, "PCU2 battery telemetry", "Charge status",
            "Disabled (OC=0; OV=1)");
        row("tarn1/PcuTelemetryView.qml", pcu, "PCU2 battery telemetry", "Discharge status",
            "Enabled (OC=0; OV=1)");

        // Values come from onboardBytes(-123, 250, 0xa9), so both MPU blocks and both SPI rows can
        // be told apart.
        const QVariant onboard = onboardPacket();
        const char *tarn1Onboard = "tarn1/OnboardTelemetryView.qml";
        row(tarn1Onboard, onboard, "Packet", "ACK3", "ID=65535 (RSSI=-3 dBm)");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MCU voltage", "3300 mV");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MCU temperature", "30.1 °C");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "RTCC1 temperature", "-12.3 °C");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "RTCC2 temperature", "25 °C");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "EPS2-A T1", "0 °C");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "EPS2-A T2", "-40 °C");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "COM TX current (avg)", "150 mA");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "COM RX current (avg)", "30 mA");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "COM TX power level", "5");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "COM TX data rate", "5000 bps");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "COM1 limiter", "SW=1 OC=1 OVR=0");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "COM2 limiter", "SW=0 OC=0 OVR=1");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MPU1 gyroscope", "x=1; y=-2; z=300");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MPU2 gyroscope", "x=10; y=20; z=30");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MPU1 magnetometer",
            "x=-32768; y=32767; z=0");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MPU2 accelerometer",
            "x=0; y=0; z=0");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MPU1 temperature", "21.5 °C");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "MPU2 temperature", "-1.5 °C");
        // Board status 0xa9 gives OBC1 and COM2; SPI 1 reads OK and SPI 2 NO.
        row(tarn1Onboard, onboard, "OBC - On-board computer", "Active OBC/COM", "OBC1 | COM2");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "SPI 1",
            "flash: OK mpu: OK rtcc: OK");
        row(tarn1Onboard, onboard, "OBC - On-board computer", "SPI 2",
            "flash: NO mpu: NO rtcc: NO");
        row(tarn1Onboard, onboard, "COM - Communication", "Timestamp", "1970-01-02T00:00:00 UTC");
        row(tarn1Onboard, onboard, "COM - Communication", "SWR bridge", "200");
        row(tarn1Onboard, onboard, "COM - Communication", "Last RX RSSI", "-81 dBm");
        row(tarn1Onboard, onboard, "COM - Communication", "Supply voltage", "3600 mV");
        row(tarn1Onboard, onboard, "COM - Communication", "Temperature", "41.2 °C");
        row(tarn1Onboard, onboard, "COM - Communication", "SPA works", "OK");
        row(tarn1Onboard, onboard, "COM - Communication", "SPA voltage", "3300 mV");
        row(tarn1Onboard, onboard, "COM - Communication", "SPA temperature", "-0.7 °C");
        row(tarn1Onboard, onboard, "TID1 - Total ionizing dose sensor #1", "Temperature",
            "19.9 °C");
        row(tarn1Onboard, onboard, "TID1 - Total ionizing dose sensor #1", "Supply voltage",
            "3000 mV");
        row(tarn1Onboard, onboard, "TID1 - Total ionizing dose sensor #1", "RADFET1", "65536 uV");
        row(tarn1Onboard, onboard, "TID1 - Total ionizing dose sensor #1", "RADFET2", "258 uV");
        row(tarn1Onboard, onboard, "TID1 - Total ionizing dose sensor #1", "Measurement no.", "42");
        row(tarn1Onboard, onboard, "TID2 - Total ionizing dose sensor #2", "RADFET1",
            "16777215 uV");

        // Two PA packets that differ only in board status; the single RTCC, MPU and SPI rows
        // follow the active OBC, so 0xab shows rtcc2 (25) and sensor 2 (x=10).
        const QVariant firstUnits = onboardPacketPA(0xa9);
        const QVariant secondUnits = onboardPacketPA(0xab);
        for (const char *view :
             {"tarnp/OnboardTelemetryView.qml", "hux1/OnboardTelemetryView.qml"}) {
            row(view, firstUnits, "OBC - On-board computer", "RTCC temperature", "-12 °C");
            row(view, firstUnits, "OBC - On-board computer", "COM TX data rate", "5000 bps");
            row(view, firstUnits, "OBC - On-board computer", "COM2 limiter", "SW=0 OC=0 OVR=1");
            row(view, firstUnits, "OBC - On-board computer", "MPU gyroscope", "x=1; y=-2; z=300");
            row(view, firstUnits, "OBC - On-board computer", "MPU temperature", "21.5 °C");
            row(view, firstUnits, "OBC - On-board computer", "Active OBC/COM", "OBC1 | COM2");
            row(view, firstUnits, "OBC - On-board computer", "SPI", "flash: OK mpu: OK rtcc: OK");
            row(view, secondUnits, "OBC - On-board computer", "RTCC temperature", "25 °C");
            row(view, secondUnits, "OBC - On-board computer", "MPU gyroscope", "x=10; y=20; z=30");
            row(view, secondUnits, "OBC - On-board computer", "MPU magnetometer", "x=0; y=0; z=0");
            row(view, secondUnits, "OBC - On-board computer", "MPU temperature", "-1.5 °C");
            row(view, secondUnits, "OBC - On-board computer", "Active OBC/COM", "OBC2 | COM2");
            row(view, secondUnits, "OBC - On-board computer", "SPI", "flash: NO mpu: NO rtcc: NO");
            row(view, firstUnits, "COM - Communication", "Last RX RSSI", "-81 dBm");
            row(view, firstUnits, "COM - Communication", "SPA temperature", "-0.7 °C");
        }
        // Only tarnp has TID sections among the PA views.
        row("tarnp/OnboardTelemetryView.qml", firstUnits, "TID2 - Total ionizing dose sensor #2",
            "RADFET1", "16777215 uV");

        // The tarn1 beacon; the checksum word shows in decimal and the 24-bit uptimes in minutes.
        const QVariant beacon = beaconPacket();
        row("tarn1/BeaconView.qml", beacon, "Packet", "Signature", "00010a107f80abcdefff");
        row("tarn1/BeaconView.qml", beacon, "Beacon", "Message", "Hello from TARN-1");
        row("tarn1/BeaconView.qml", beacon, "Beacon", "Version info", "1.0.7");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "OBC flash checksum", "3735928559");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "Last uplink timestamp",
            "2023-11-14T22:13:20 UTC");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "OBC uptime", "65536 min");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "COM uptime", "258 min");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "TX voltage drop", "250 mV");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "Timed task count", "7");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "Energy mode", "2");
        row("tarn1/BeaconView.qml", beacon, "Diagnostic info", "TCXO works", "OK");
        // Both PA views share the same beacon rows.
        const QVariant beaconPA = beaconPacketPA();
        for (const char *view : {"tarnp/BeaconView.qml", "hux1/BeaconView.qml"}) {
            row(view, beaconPA, "Packet", "ACK1", "ID=4660 (RSSI=-131 dBm)");
            row(view, beaconPA, "Beacon", "Message", "HUX-1 beacon");
            row(view, beaconPA, "Diagnostic info", "Valid packets", "100000");
            row(view, beaconPA, "Diagnostic info", "Wrong sized packets", "1");
            row(view, beaconPA, "Diagnostic info", "Packets w/ failed Golay", "2");
            row(view, beaconPA, "Diagnostic info", "Packets w/ wrong signature", "3");
            row(view, beaconPA, "Diagnostic info", "Packets w/ invalid serial", "4");
            row(view, beaconPA, "Diagnostic info", "OBC-COM UART errors", "4294967295");
        }

        // zeroCurrents has the packet time set and zero-mA raw currents; rawZero has time 0 and
        // raw 0 currents, which makes the packet timestamp red.
        const char *battery = "hux1/BatteryView.qml";
        const QVariant zeroCurrents = batteryPacket(november14, true);
        const QVariant rawZero = batteryPacket(0, false);
        row(battery, zeroCurrents, "Packet", "Timestamp", "2023-11-14T22:13:20 UTC");
        row(battery, rawZero, "Packet", "Timestamp", "1970-01-01T00:00:00 UTC", true);
        row(battery, zeroCurrents, "Panel 1 (A2)", "Timestamp", "1970-01-01T00:00:00 UTC", true);
        row(battery, zeroCurrents, "Panel 1 (A2)", "Valid", "true");
        row(battery, zeroCurrents, "Panel 1 (A2)", "One-wire bus", "1");
        row(battery, zeroCurrents, "Panel 1 (A2)", "Battery current", "0 mA");
        // Panel 1's reference is 0, so no temperature can be computed and every temperature shows
        // "nan °C" in red.
        row(battery, zeroCurrents, "Panel 1 (A2)", "Temperature 1 (Right)", "nan °C", true);
        row(battery, zeroCurrents, "Panel 1 (A2)", "Temperature 5 (Panel)", "nan °C", true);
        row(battery, zeroCurrents, "Panel 2 (Kapton)", "Timestamp", "1970-01-01T00:00:01 UTC");
        row(battery, zeroCurrents, "Panel 2 (Kapton)", "Valid", "false");
        row(battery, zeroCurrents, "Panel 2 (Kapton)", "One-wire bus", "2");
        row(battery, zeroCurrents, "Panel 2 (Kapton)", "Battery current", "0 mA");
        // Panel 2 with reference 10000 gives finite temperatures, the first in range and the
        // second and fifth red.
        row(battery, zeroCurrents, "Panel 2 (Kapton)", "Temperature 1 (Right)", "24.853 °C");
        row(battery, zeroCurrents, "Panel 2 (Kapton)", "Temperature 2 (Top)", "121.95 °C", true);
        row(battery, zeroCurrents, "Panel 2 (Kapton)", "Temperature 5 (Panel)", "-40.403 °C", true);
        // Panels 3 and 4 show their current red even at 0 mA.
        row(battery, zeroCurrents, "Panel 3 (SZ2)", "Battery current", "0 mA", true);
        row(battery, zeroCurrents, "Panel 4 (K2)", "Battery current", "0 mA", true);
        row(battery, rawZero, "Panel 1 (A2)", "Battery current", "-305 mA");
        row(battery, rawZero, "Panel 2 (Kapton)", "Battery current", "-308 mA");
        row(battery, rawZero, "Panel 3 (SZ2)", "Battery current", "-306 mA", true);
        row(battery, rawZero, "Panel 4 (K2)", "Battery current", "-308 mA", true);
    }
    // Sets the packet before checkQuiet, so the rows waited for already reflect it; the first row
    // matching both section and description is compared.
    void viewRow()
    {
        QFETCH(QString, view);
        QFETCH(QVariant, packet);
        QFETCH(QString, section);
        QFETCH(QString, description);
        QFETCH(QString, content);
        QFETCH(bool, red);
        ViewHost host(m_engine, view);
        QVERIFY(host.item());
        host.item()->setProperty("packet", packet);
        checkQuiet(host);
        const QVector<ShownRow> rows = host.rows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const ShownRow &row) {
            return row.section == section && row.description == description;
        });
        QVERIFY2(found != rows.end(), "no such row");
        QCOMPARE(found->content, content);
        QCOMPARE(found->red, red);
    }

    // The texts are bindings: a second packet replaces what the first one showed.
    void viewFollowsItsPacket()
    {
        ViewHost host(m_engine, QStringLiteral("hux1/BatteryView.qml"));
        QVERIFY(host.item());
        host.item()->setProperty("packet", batteryPacket(november14, true));
        checkQuiet(host);
        host.item()->setProperty("packet", batteryPacket(0, false));
        const QVector<ShownRow> rows = host.rows();
        QCOMPARE(rows.first().content, QStringLiteral("1970-01-01T00:00:00 UTC"));
        QVERIFY(rows.first().red);
    }
};

// The zone must be in place before tzset and before QGuiApplication starts, so both the C library
// and Qt use it; that is why this file has its own main instead of QTEST_MAIN.
int main(int argc, char *argv[])
{
    // A zone far from UTC (13 hours east), so that a date shown in local time would differ.
    qputenv("TZ", "XST-13");
    tzset();
    QGuiApplication app(argc, argv);
    PacketViewsTest test;
    // qExec runs initTestCase first, then the private slots in declaration order, each data-driven
    // slot once per data row.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_packetviews.moc"
