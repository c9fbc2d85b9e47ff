/*
 * Drives a station window's Status tab under QtTest and checks what its status views show.
 * StatusTab builds a Station, collects the QML engine's warnings, makes the window tall enough for
 * every list row to get a delegate, and opens the tab. Each test then selects a satellite and
 * checks a view button. It builds a packet by editing the bytes of the empty packet the window
 * keeps for that satellite and slot. That packet goes either straight to the packet table (feed)
 * or through the decoder (decode), and only the decoder path also reaches the telemetry history.
 * Helpers read back the shown rows, the red ones, the stored history values and the chart window
 * that a row's History button opens.
 */
#include "historychartwindow.h"
#include "historydatabase.h"
#include "historyreader.h"
#include "logger.h"
#include "packetdecoder.h"
#include "packettablemodel.h"
#include "recordvariants.h"
#include "stationwindow.h"
#include "telemetrybytes.h"
#include "telemetryrows.h"

#include <QApplication>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Indexed by the same satellite number, 0 to 2, that the tests pass to selectSatellite; keptPacket
// appends the entry to the window property name.
const char *const slotSuffixes[] = {"tarn1", "tarnp", "hux1"};

// The Status tab of a station's window, made tall enough for every row of a view to have its
// delegate, with the QML warnings given on the way.
struct StatusTab
{
    // Its dir holds the history database file that historyValues opens; find, item and value reach
    // the window's QML items by object name.
    Station station;
    // Filled from the engine's warnings signal; every test ends by requiring it to be empty and
    // prints it on failure.
    QStringList warnings;

    StatusTab()
    {
        // Connected with decoderListener as the context object, so the lambda stops being called
        // once that object is destroyed. It captures this, so it always writes into this
        // StatusTab's warnings list.
        QObject::connect(&station.graph->engine(), &QQmlEngine::warnings, &station.decoderListener,
                         [this](const QList<QQmlError> &errors) {
                             for (const QQmlError &error : errors)
                                 warnings << error.toString();
                         });
        // At 4000 pixels tall the list views can create a delegate for every row; rows() relies on
        // this when it waits for the delegate count to equal the model count.
        station.window->resize(1000, 4000);
        // Setting currentIndex to 2 selects the Status tab before any test reads its views.
        station.find("tabBar")->setProperty("currentIndex", 2);
    }

    // The index is boxed in a QVariant because the QML function is invoked through the meta-object
    // system; QVERIFY fails the test if the call cannot be made.
    void selectSatellite(int index)
    {
        QVERIFY(QMetaObject::invokeMethod(station.find("settingsPage"), "selectSatellite",
                                          Q_ARG(QVariant, index)));
    }

    // Checks a view button, as a click does.
    void choose(const char *button) { QVERIFY(station.item(button)->setProperty("checked", true)); }

    // The item the subsystem view loader currently holds, or null while nothing is loaded; it
    // changes each time a view button is checked.
    QQuickItem *view()
    {
        return station.find("subsystemViewLoader")->property("item").value<QQuickItem *>();
    }

    // Returns an empty vector when there is no view or rowList, or when the delegates never all
    // appear within qWaitFor's default timeout.
    QVector<ShownRow> rows()
    {
        QQuickItem *list = view() ? view()->findChild<QQuickItem *>("rowList") : nullptr;
        if (!list)
            return {};
        // Polls until the list reports a nonzero count and shownRows yields that many rows, so a
        // list with zero rows is never complete and gives an empty result.
        const bool complete = QTest::qWaitFor([list] {
            const int count = list->property("count").toInt();
            return count > 0 && shownRows(list).size() == count;
        });
        return complete ? shownRows(list) : QVector<ShownRow>();
    }

    QString text(const char *name) { return station.value(name, "text").toString(); }

    // Hands a packet to the decoder as typed in (decoded bytes): the decoder lists it, the
    // window keeps it and the telemetry history writes it.
    void decode(const QVariant &packet)
    {
        // The record's bytes go in as upper-case hex under the source MANUAL, the same path as a
        // packet typed into the decoder.
        station.contextObject<PacketDecoder>("packetDecoder")
            ->manualPacketInput(QStringLiteral("MANUAL"),
                                QString::fromLatin1(recordBytes(packet).toHex().toUpper()));
    }

    // The values of a field in the station's telemetry history, and its unit.
    QVector<double> historyValues(const QString &key, QString *unit)
    {
        // A new connection on each call, so repeated polling sees whatever the writer has
        // committed so far.
        HistoryDatabase database(station.dir.filePath(HistoryDatabase::fileName()));
        QVector<double> values;
        // Any state other than Open yields an empty vector, which the callers' qWaitFor loops
        // treat as not yet written.
        if (database.open(false) != HistoryDatabase::State::Open)
            return values;
        const HistoryReader reader(database);
        QString error;
        // Values first: the writer may commit between the two reads, and a field whose values
        // are seen is always listed, while the other order could give values without a unit.
        reader.forEachPoint(
            key, {}, [&](qint64, double value) { values << value; }, &error);
        // With no values there is no unit to look up, and the caller keeps waiting.
        if (values.isEmpty())
            return values;
        // The unit comes from the field list; if the key is not listed, *unit is left as the
        // caller passed it.
        for (const HistoryReader::FieldCount &field : reader.fieldCounts(QString(), &error)) {
            if (field.key == key)
                *unit = field.unit;
        }
        // An error from either read discards the values, so callers retry instead of comparing a
        // partial result.
        return error.isEmpty() ? values : QVector<double>();
    }

    // The "History" button of the row description in section.
    QQuickItem *historyButton(const QString &section, const QString &description)
    {
        // Returns null when no view or list exists, as rows() does.
        QQuickItem *list = view() ? view()->findChild<QQuickItem *>("rowList") : nullptr;
        if (!list)
            return nullptr;
        auto *content = list->property("contentItem").value<QQuickItem *>();
        QList<QQuickItem *> items = content->childItems();
        // Sorted by y so that headers and rows are walked top to bottom; each row then belongs to
        // the last section header above it.
        std::sort(items.begin(), items.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        // Text of the latest section header passed in the walk.
        QString current;
        for (QQuickItem *item : items) {
            if (item->objectName() == QLatin1String("sectionHeader"))
                current = item->property("text").toString();
            else if (item->objectName() == QLatin1String("telemetryRow") && current == section &&
                     item->findChild<QQuickItem *>("descriptionLabel")->property("text") ==
                         description)
                return item->findChild<QQuickItem *>("historyButton");
        }
        // No matching row, for example while its delegate is not yet created; callers poll with
        // QTRY_VERIFY.
        return nullptr;
    }

    // Hands a packet to the packet table as the decoder does; the window keeps it for the
    // selected satellite.
    void feed(const QVariant &packet)
    {
        // Both hex columns come from the record bytes: image.right(10) takes the last 10 bytes, or
        // all of them for a shorter image. The decoded record itself is passed as well.
        const QByteArray image = recordBytes(packet);
        station.packetTable()->newPacket(
            QStringLiteral("2024-05-01T12:00:00Z"), QStringLiteral("MANUAL"),
            QStringLiteral("Telemetry"), QStringLiteral("PRE-DECODED"),
            QString::fromLatin1(image.right(10).toHex().toUpper()), QStringLiteral("any"),
            QString::fromLatin1(image.toHex().toUpper()), QString(), packet, 0);
    }

    // The empty packet the window keeps in a slot until one arrives.
    QVariant keptPacket(int satellite, int slot)
    {
        // For example, satellite 0 and slot 3 give the name lastTelemetry3packet_tarn1.
        const QByteArray name = QByteArray("lastTelemetry") + QByteArray::number(slot) + "packet_" +
                                slotSuffixes[satellite];
        // Reading a property the window does not have yields an invalid QVariant.
        return station.window->property(name.constData());
    }
};

// Section and description joined by a slash, the same form the test tables use, e.g. "Top solar
// panel/Temperature".
QString rowName(const ShownRow &row)
{
    return row.section + QLatin1Char('/') + row.description;
}

// Kept as a set so that two snapshots taken before and after a packet can be compared by set
// difference.
QSet<QString> redRows(const QVector<ShownRow> &rows)
{
    QSet<QString> red;
    for (const ShownRow &row : rows) {
        if (row.red)
            red << rowName(row);
    }
    return red;
}

// The pointer points into rows and is valid only while that vector lives, so callers keep the
// vector in a named variable.
const ShownRow *findRow(const QVector<ShownRow> &rows, const QString &name)
{
    for (const ShownRow &row : rows) {
        // If two rows share a name, the first one in the vector is returned.
        if (rowName(row) == name)
            return &row;
    }
    return nullptr;
}

// The record with its bytes changed by edits "offset:width=value ...": width 1, 2 or 4 bytes
// little-endian, 3 a big-endian 24-bit field.
QVariant edited(const QVariant &record, const QString &edits)
{
    // Edits are applied to a byte copy of the record, and a new record is built at the end.
    Bytes bytes(recordBytes(record));
    // Each edit is an offset, a one-digit width and a decimal value that may be negative; text
    // that does not match is skipped.
    static const QRegularExpression edit(QStringLiteral("(\\d+):(\\d)=(-?\\d+)"));
    for (auto it = edit.globalMatch(edits); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int offset = match.captured(1).toInt();
        const qint64 value = match.captured(3).toLongLong();
        // For example, "11:2=-55" passes -55 to u16 at offset 11, and "96:3=258" writes 258
        // big-endian into the three bytes from offset 96.
        switch (match.captured(2).toInt()) {
        case 1:
            bytes.u8(offset, int(value));
            break;
        case 2:
            bytes.u16(offset, int(value));
            break;
        case 3:
            bytes.u24BigEndian(offset, quint32(value));
            break;
        // Width 4, and any other digit, writes 32 bits.
        default:
            bytes.u32(offset, quint32(value));
        }
    }
    // The record's type name is cut to its text after the last "::" to name the type to rebuild,
    // so the result has the same kind as the input.
    return recordFromBytes(QString::fromLatin1(record.typeName()).section(QStringLiteral("::"), -1),
                           bytes.image());
}

// Each prefix ends in a slash, so obc + description is a full row name for findRow.
const QString obc = QStringLiteral("OBC - On-board computer/");
const QString front = QStringLiteral("Front solar panel/");

// Returns the first top-level widget that is a HistoryChartWindow, or null. It is used both to
// wait for the chart to open and to check that it is gone after close.
HistoryChartWindow *openChartWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *chart = qobject_cast<HistoryChartWindow *>(widget))
            return chart;
    }
    return nullptr;
}
const QString com = QStringLiteral("COM - Communication/");

} // namespace

class StatusPageTest : public QObject
{
    Q_OBJECT

private slots:
    // The logger gets an empty log directory before any test runs.
    void initTestCase() { Logger::instance().setLogDir(QString()); }

    // A value just inside or just outside its normal range, in a packet that is otherwise the
    // empty one the view showed before: exactly the rows named change colour.
    void rangesMarkExactlyTheirRows_data()
    {
        QTest::addColumn<int>("satellite");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("red");
        QTest::addColumn<QStringList>("changed");
        // Each data row gives the satellite index, the view button, the kept slot, the byte edits,
        // the row checked with its expected text and colour, and the rows whose redness differs
        // from before the packet.
        const QString mcuVoltage = obc + "MCU voltage";
        // The lowest value that is not red. The row was red with the empty packet's zero, so it
        // alone is listed as changed.
        QTest::newRow("MCU voltage at its lowest")
            << 0 << QByteArray("obcButton") << 3 << "5:2=1800" << mcuVoltage << "1800 mV" << false
            << QStringList{mcuVoltage};
        // One below the lowest stays red, as it was with the zero, so no row changes.
        QTest::newRow("MCU voltage below") << 0 << QByteArray("obcButton") << 3 << "5:2=1799"
                                           << mcuVoltage << "1799 mV" << true << QStringList{};
        QTest::newRow("MCU voltage above, HUX-1")
            << 2 << QByteArray("obcButton") << 3 << "5:2=3501" << mcuVoltage << "3501 mV" << true
            << QStringList{};
        QTest::newRow("MCU voltage at its highest, TARN-P")
            << 1 << QByteArray("obcButton") << 3 << "5:2=3500" << mcuVoltage << "3500 mV" << false
            << QStringList{mcuVoltage};
        const QString mcuTemperature = obc + "MCU temperature";
        // The raw 800 is shown as 80 °C and 801 as 80.1 °C; only the latter is red, so the row
        // changes from normal to red.
        QTest::newRow("MCU at 80 °C") << 0 << QByteArray("obcButton") << 3 << "11:2=800"
                                      << mcuTemperature << "80 °C" << false << QStringList{};
        QTest::newRow("MCU above 80 °C")
            << 0 << QByteArray("obcButton") << 3 << "11:2=801" << mcuTemperature << "80.1 °C"
            << true << QStringList{mcuTemperature};
        const QString rxCurrent = obc + "COM RX current (avg)";
        QTest::newRow("COM RX current at its highest")
            << 0 << QByteArray("obcButton") << 3 << "20:2=50" << rxCurrent << "50 mA" << false
            << QStringList{rxCurrent};
        QTest::newRow("COM RX current above") << 0 << QByteArray("comButton") << 3 << "20:2=51"
                                              << rxCurrent << "51 mA" << true << QStringList{};
        QTest::newRow("COM TX current below")
            << 0 << QByteArray("comButton") << 3 << "18:2=14" << obc + "COM TX current (avg)"
            << "14 mA" << true << QStringList{};
        QTest::newRow("data rate as its number")
            << 0 << QByteArray("obcButton") << 3 << "17:1=96" << obc + "COM TX data rate"
            << "3" << false << QStringList{};
        const QString limiter1 = obc + "COM1 limiter", limiter2 = obc + "COM2 limiter";
        // One edited byte moves two rows here, so changed lists both limiters.
        QTest::newRow("COM1 on alone")
            << 0 << QByteArray("obcButton") << 3 << "22:1=32" << limiter1 << "SW=1; OC=0; OVR=0"
            << false << QStringList{limiter1, limiter2};
        QTest::newRow("both COM units on")
            << 0 << QByteArray("comButton") << 3 << "22:1=48" << limiter2 << "SW=1; OC=0; OVR=0"
            << true << QStringList{};
        QTest::newRow("COM1 on and tripped")
            << 1 << QByteArray("obcButton") << 3 << "22:1=160" << limiter1 << "SW=1; OC=1; OVR=0"
            << true << QStringList{limiter2};
        const QString bus1Obc1 = "PCU1 bus telemetry/OBC1 consumption";
        // On the bus row, 40 mA is not red in the OBC view and 41 mA turns it red.
        QTest::newRow("OBC view: 40 mA on a bus")
            << 0 << QByteArray("obcButton") << 2 << "87:2=40" << bus1Obc1 << "40 mA (OC=0)" << false
            << QStringList{};
        QTest::newRow("OBC view: 41 mA on a bus")
            << 0 << QByteArray("obcButton") << 2 << "87:2=41" << bus1Obc1 << "41 mA (OC=0)" << true
            << QStringList{bus1Obc1};
        // The same 20 mA on the same row is normal in the OBC view but red in the PCU view, where
        // it also changes from before; the two views judge the row by different ranges.
        QTest::newRow("OBC view: 20 mA on a bus") << 1 << QByteArray("obcButton") << 2 << "100:2=20"
                                                  << "PCU2 bus telemetry/OBC1 consumption"
                                                  << "20 mA (OC=0)" << false << QStringList{};
        QTest::newRow("PCU view: 20 mA on a bus")
            << 1 << QByteArray("pcuButton") << 2 << "100:2=20"
            << "PCU2 bus telemetry/OBC1 consumption"
            << "20 mA (OC=0)" << true << QStringList{"PCU2 bus telemetry/OBC1 consumption"};
        QTest::newRow("PCU view: 14 mA on a bus")
            << 2 << QByteArray("pcuButton") << 2 << "87:2=14" << bus1Obc1 << "14 mA (OC=0)" << false
            << QStringList{};
        const QString regulated = "PCU1 bus telemetry/Reg. bus voltage";
        QTest::newRow("regulated bus at its lowest")
            << 0 << QByteArray("pcuButton") << 2 << "85:2=1800" << regulated << "1800 mV" << false
            << QStringList{regulated};
        QTest::newRow("regulated bus above") << 0 << QByteArray("pcuButton") << 2 << "85:2=3501"
                                             << regulated << "3501 mV" << true << QStringList{};
        const QString chain1 = "PCU1 SDC chain telemetry/Chain1 input current";
        QTest::newRow("chain input at its highest")
            << 1 << QByteArray("pcuButton") << 2 << "27:2=250" << chain1 << "250 mA" << false
            << QStringList{};
        QTest::newRow("chain input above") << 1 << QByteArray("pcuButton") << 2 << "27:2=251"
                                           << chain1 << "251 mA" << true << QStringList{chain1};
        const QString pcuBattery = "PCU1 battery telemetry/Voltage";
        QTest::newRow("PCU battery at its lowest")
            << 1 << QByteArray("pcuButton") << 2 << "61:2=2300" << pcuBattery << "2300 mV" << false
            << QStringList{pcuBattery};
        QTest::newRow("PCU battery below") << 0 << QByteArray("pcuButton") << 2 << "61:2=2299"
                                           << pcuBattery << "2299 mV" << true << QStringList{};
        const QString comVoltage = com + "Supply voltage";
        QTest::newRow("COM supply at its lowest")
            << 2 << QByteArray("comButton") << 3 << "71:2=2200" << comVoltage << "2200 mV" << false
            << QStringList{comVoltage};
        QTest::newRow("COM supply below") << 0 << QByteArray("comButton") << 3 << "71:2=2199"
                                          << comVoltage << "2199 mV" << true << QStringList{};
        const QString comTemperature = com + "Temperature";
        QTest::newRow("COM below -40 °C")
            << 1 << QByteArray("comButton") << 3 << "73:2=-401" << comTemperature << "-40.1 °C"
            << true << QStringList{comTemperature};
        // Width 3 writes a big-endian 24-bit value, and 258 is shown as "258 min".
        QTest::newRow("COM uptime from the beacon")
            << 0 << QByteArray("comButton") << 4 << "96:3=258" << obc + "COM uptime"
            << "258 min" << false << QStringList{};
        const QString tidSupply = "TID1 - Total ionizing dose sensor #1/Supply voltage";
        QTest::newRow("TID supply at its highest")
            << 0 << QByteArray("tidButton") << 3 << "83:2=5000" << tidSupply << "5000 mV" << false
            << QStringList{tidSupply};
        QTest::newRow("TID supply above") << 1 << QByteArray("tidButton") << 3 << "83:2=5001"
                                          << tidSupply << "5001 mV" << true << QStringList{};
        const QString solarCurrent = "Bottom solar panel/Input current";
        QTest::newRow("solar input at its highest")
            << 0 << QByteArray("solarButton") << 1 << "13:2=300" << solarCurrent << "300 mA"
            << false << QStringList{};
        QTest::newRow("solar input above")
            << 2 << QByteArray("solarButton") << 1 << "13:2=301" << solarCurrent << "301 mA" << true
            << QStringList{solarCurrent};
        const QString solarTemperature = "Top solar panel/Temperature";
        QTest::newRow("solar panel at -40 °C")
            << 1 << QByteArray("solarButton") << 1 << "94:2=-400" << solarTemperature << "-40 °C"
            << false << QStringList{};
        QTest::newRow("solar panel below -40 °C")
            << 1 << QByteArray("solarButton") << 1 << "94:2=-401" << solarTemperature << "-40.1 °C"
            << true << QStringList{solarTemperature};
        const QString batteryTime = "Panel 1 (A2)/Timestamp";
        // The empty battery packet carries another type byte; a received one carries its own.
        QTest::newRow("battery panel with a time")
            << 2 << QByteArray("tidButton") << 5 << "0:1=131 7:4=1" << batteryTime
            << "1970-01-01T00:00:01 UTC" << false << QStringList{batteryTime};
    }
    // Every check runs on one StatusTab, so the warnings collected during selection, loading and
    // feeding are all checked at the end.
    void rangesMarkExactlyTheirRows()
    {
        QFETCH(int, satellite);
        QFETCH(QByteArray, button);
        QFETCH(int, slot);
        QFETCH(QString, edits);
        QFETCH(QString, row);
        QFETCH(QString, content);
        QFETCH(bool, red);
        QFETCH(QStringList, changed);
        StatusTab tab;
        tab.selectSatellite(satellite);
        tab.choose(button.constData());
        // The snapshot is taken after the view has loaded the empty packet, so the comparison
        // isolates the effect of the edits.
        const QSet<QString> before = redRows(tab.rows());
        // The edited packet goes straight to the packet table, so this test does not touch the
        // decoder or the history.
        tab.feed(edited(tab.keptPacket(satellite, slot), edits));
        const QVector<ShownRow> rows = tab.rows();
        const ShownRow *shown = findRow(rows, row);
        QVERIFY2(shown, qPrintable(row));
        QCOMPARE(shown->content, content);
        QCOMPARE(shown->red, red);
        const QSet<QString> after = redRows(rows);
        // Symmetric difference of the two red sets: rows that turned red plus rows that turned
        // normal.
        QSet<QString> differing = (before - after) + (after - before);
        QCOMPARE(differing, QSet<QString>(changed.begin(), changed.end()));
        QVERIFY2(tab.warnings.isEmpty(), qPrintable(tab.warnings.join('\n')));
    }

    // Switching satellites while the tab is shown switches the fourth button, the views and the
    // picture.
    void viewsFollowTheSatellite_data()
    {
        QTest::addColumn<int>("satellite");
        QTest::addColumn<QString>("fourthButton");
        QTest::addColumn<QString>("fourthTitle");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("obcRow");
        QTest::addColumn<bool>("comUptime");
        const QString tid = "Latest data about the total ionizing dose sensor (TID)";
        QTest::newRow("TARN-1") << 0 << "TID" << tid << "qrc:/images/tarn_1.png"
                                << obc + "RTCC2 temperature" << true;
        QTest::newRow("TARN-P") << 1 << "TID" << tid << "qrc:/images/tarn_p.png"
                                << obc + "RTCC temperature" << false;
        QTest::newRow("HUX-1") << 2 << "Battery"
                               << "Latest data about the battery panel (BATT)"
                               << "" << obc + "Packets w/ failed Golay" << false;
    }
    void viewsFollowTheSatellite()
    {
        QFETCH(int, satellite);
        QFETCH(QString, fourthButton);
        QFETCH(QString, fourthTitle);
        QFETCH(QString, picture);
        QFETCH(QString, obcRow);
        QFETCH(bool, comUptime);
        StatusTab tab;
        // Starts on another satellite with the fourth view loaded and not empty, so the switch
        // must replace a view already shown; for example, satellite 2 starts from (2 + 1) % 3 = 0.
        tab.selectSatellite((satellite + 1) % 3);
        tab.choose("tidButton");
        QVERIFY(!tab.rows().isEmpty());
        tab.selectSatellite(satellite);
        QCOMPARE(tab.text("tidButton"), fourthButton);
        QCOMPARE(tab.text("statusTitle"), fourthTitle);
        QCOMPARE(tab.station.value("satellitePicture", "source").toString(), picture);
        // HUX-1's expected picture source is empty, and the picture must then be hidden.
        QCOMPARE(tab.station.value("satellitePicture", "visible").toBool(), !picture.isEmpty());
        tab.choose("obcButton");
        QCOMPARE(tab.text("statusTitle"),
                 QStringLiteral("Latest data about the on-board computer (OBC)"));
        QVERIFY(findRow(tab.rows(), obcRow));
        tab.choose("comButton");
        // Per the table, only TARN-1's COM view has the COM uptime row.
        QCOMPARE(bool(findRow(tab.rows(), obc + "COM uptime")), comUptime);
        QVERIFY2(tab.warnings.isEmpty(), qPrintable(tab.warnings.join('\n')));
    }

    // Before any packet the views read the empty packets: zeros, the first second of 1970, red
    // Timestamp and flag rows, and not a warning.
    void emptySlotsShowZerosQuietly_data()
    {
        QTest::addColumn<int>("satellite");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("content");
        // Data rows are named after satellite and button, e.g. "HUX-1 tidButton".
        const char *names[] = {"TARN-1", "TARN-P", "HUX-1"};
        for (int satellite = 0; satellite < 3; ++satellite) {
            const auto add = [&](const char *button, const QString &row, const QString &content) {
                QTest::addRow("%s %s", names[satellite], button)
                    << satellite << QByteArray(button) << row << content;
            };
            add("obcButton", obc + "MCU voltage", "0 mV");
            add("comButton", com + "Supply voltage", "0 mV");
            add("pcuButton", "PCU2 bus telemetry/Unreg. bus voltage", "0 mV");
            add("solarButton", "Back solar panel/Output current", "0 mA");
            // For HUX-1 the fourth button leads to the battery view, so a battery panel row is
            // checked instead of a TID row.
            if (satellite == 2)
                add("tidButton", "Panel 4 (K2)/Valid", "false");
            else
                add("tidButton", "TID2 - Total ionizing dose sensor #2/RADFET2", "0 uV");
        }
    }
    void emptySlotsShowZerosQuietly()
    {
        QFETCH(int, satellite);
        QFETCH(QByteArray, button);
        QFETCH(QString, row);
        QFETCH(QString, content);
        StatusTab tab;
        tab.selectSatellite(satellite);
        tab.choose(button.constData());
        // No packet is fed, so every row comes from the empty packets the window holds from the
        // start.
        const QVector<ShownRow> rows = tab.rows();
        const ShownRow *shown = findRow(rows, row);
        QVERIFY2(shown, qPrintable(row));
        QCOMPARE(shown->content, content);
        int timestamps = 0;
        for (const ShownRow &each : rows) {
            if (each.description == QLatin1String("Timestamp")) {
                ++timestamps;
                QCOMPARE(each.content, QStringLiteral("1970-01-01T00:00:00 UTC"));
                QVERIFY2(each.red, qPrintable(rowName(each)));
            }
            // A flag row is normal only while its flag is set; the oscillator's is not judged.
            const bool flagClear =
                each.content == QLatin1String("NO") || each.content == QLatin1String("OFF");
            if (flagClear && each.description != QLatin1String("TCXO works"))
                QVERIFY2(each.red, qPrintable(rowName(each)));
        }
        // Every view checked must have at least one Timestamp row, or the loop above would have
        // checked nothing.
        QVERIFY(timestamps > 0);
        QVERIFY2(tab.warnings.isEmpty(), qPrintable(tab.warnings.join('\n')));
    }

    // A packet of each kind through the decoder: the telemetry history holds the value that the
    // status view shows, in the unit it shows.
    void historyHoldsWhatTheRowShows_data()
    {
        QTest::addColumn<int>("satellite");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("content");
        // Each edit list starts with 0:1=n, where n is 1 to 4 for slots 1 to 4 and 131 for slot 5.
        // Row and field name the same quantity. Content, when not empty, is the text both must
        // produce.
        QTest::newRow("TARN-1 panel temperature")
            << 0 << QByteArray("solarButton") << 1 << "0:1=1 26:2=235" << front + "Temperature"
            << "solar.front.temperature"
            << "23.5 °C";
        QTest::newRow("HUX-1 front panel, sent in the left's place")
            << 2 << QByteArray("solarButton") << 1 << "0:1=1 66:2=4000" << front + "Input voltage"
            << "solar.front.inputVoltage"
            << "4000 mV";
        QTest::newRow("TARN-P battery voltage")
            << 1 << QByteArray("pcuButton") << 2 << "0:1=2 61:2=4100"
            << "PCU1 battery telemetry/Voltage"
            << "pcu.battery1.voltage"
            << "4100 mV";
        QTest::newRow("HUX-1 regulated bus")
            << 2 << QByteArray("pcuButton") << 2 << "0:1=2 98:2=3300"
            << "PCU2 bus telemetry/Reg. bus voltage"
            << "pcu.bus2.regulatedBusVoltage"
            << "3300 mV";
        QTest::newRow("TARN-1 MCU below zero")
            << 0 << QByteArray("obcButton") << 3 << "0:1=3 11:2=-55" << obc + "MCU temperature"
            << "onboard.obc.activeObcTemperature"
            << "-5.5 °C";
        QTest::newRow("TARN-P RTCC in whole degrees")
            << 1 << QByteArray("obcButton") << 3 << "0:1=3 7:2=21" << obc + "RTCC temperature"
            << "onboard.obc.rtccTemperature"
            << "21 °C";
        QTest::newRow("TARN-1 analyser voltage in 30 mV steps")
            << 0 << QByteArray("comButton") << 3 << "0:1=3 70:1=201"
            << "COM - Communication/SPA voltage"
            << "onboard.com.spectrumAnalyzerStatus.voltage"
            << "3000 mV";
        QTest::newRow("TARN-P signal level") << 1 << QByteArray("comButton") << 3 << "0:1=3 69:1=62"
                                             << "COM - Communication/Last RX RSSI"
                                             << "onboard.com.lastReceivedRssi"
                                             << "-100 dBm";
        QTest::newRow("TARN-1 dose") << 0 << QByteArray("tidButton") << 3 << "0:1=3 85:3=65536"
                                     << "TID1 - Total ionizing dose sensor #1/RADFET1"
                                     << "onboard.tid1.radfet1"
                                     << "65536 uV";
        QTest::newRow("TARN-1 voltage drop in 10 mV steps")
            << 0 << QByteArray("obcButton") << 4 << "0:1=4 99:1=12" << obc + "TX voltage drop"
            << "beacon.diag.txVoltageDrop"
            << "120 mV";
        QTest::newRow("HUX-1 battery current, calibration 1")
            << 2 << QByteArray("tidButton") << 5 << "0:1=131 11:2=40000"
            << "Panel 1 (A2)/Battery current"
            << "battery.panel1.current"
            << "60 mA";
        // Empty content means only that the history and the row must agree, with no fixed text.
        QTest::newRow("HUX-1 battery temperature, calibration 3")
            << 2 << QByteArray("tidButton") << 5 << "0:1=131 53:2=20000 55:2=13000"
            << "Panel 3 (SZ2)/Temperature 1 (Right)"
            << "battery.panel3.temperature1"
            << "";
    }

    void historyHoldsWhatTheRowShows()
    {
        QFETCH(int, satellite);
        QFETCH(QByteArray, button);
        QFETCH(int, slot);
        QFETCH(QString, edits);
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, content);
        StatusTab tab;
        tab.selectSatellite(satellite);
        tab.choose(button.constData());

        // Unlike feed, the decoder path also writes the packet to the telemetry history.
        tab.decode(edited(tab.keptPacket(satellite, slot), edits));

        QString unit;
        QVector<double> values;
        // Waits up to 30 s for the writer to commit a value; the assignment inside the lambda
        // keeps the last read for the checks below.
        QVERIFY(QTest::qWaitFor(
            [&] { return !(values = tab.historyValues(field, &unit)).isEmpty(); }, 30000));
        // Exactly one value, for the one packet decoded.
        QCOMPARE(values.size(), 1);
        // Formats the stored value as the row would show it, e.g. 4100 with unit mV gives "4100
        // mV"; with no unit only the number remains. Using 15 significant digits prints -5.5 as
        // "-5.5".
        const QString stored = QString::number(values.first(), 'g', 15) +
                               (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
        const ShownRow *shown = nullptr;
        QVector<ShownRow> rows;
        // Retried because the view may update after the history is written; rows is assigned each
        // time so that shown points into a live vector.
        QTRY_VERIFY2((shown = findRow(rows = tab.rows(), row)) && shown->content == stored,
                     qPrintable(QStringLiteral("history: %1, row: %2")
                                    .arg(stored, shown ? shown->content : QStringLiteral("none"))));
        if (!content.isEmpty())
            QCOMPARE(shown->content, content);
        QVERIFY2(tab.warnings.isEmpty(), qPrintable(tab.warnings.join('\n')));
    }

    // "History" on a status row opens the chart of the row's field: the values received, and the
    // field's normal range as the band.
    void historyOfARowOpensItsChart()
    {
        StatusTab tab;
        tab.selectSatellite(0);
        tab.choose("solarButton");
        const QVariant empty = tab.keptPacket(0, 1);
        // The two packets carry 235 and -123 at offset 26, which the chart must give as 23.5 and
        // -12.3; they also differ at offset 118.
        tab.decode(edited(empty, "0:1=1 26:2=235 118:2=1"));
        tab.decode(edited(empty, "0:1=1 26:2=-123 118:2=2"));
        QString unit;
        QVERIFY(QTest::qWaitFor(
            [&] { return tab.historyValues("solar.front.temperature", &unit).size() == 2; },
            30000));
        QQuickItem *history = nullptr;
        // Polled because the row's delegate may appear only after the decoded packets reach the
        // view.
        QTRY_VERIFY((history = tab.historyButton("Front solar panel", "Temperature")));
        QVERIFY(history->isVisible());
        QCOMPARE(history->property("text").toString(), QStringLiteral("History"));

        // The button is scrolled into view so that the click at its centre, in window coordinates,
        // lands on it.
        Station::scrollIntoView(history);
        QVERIFY(QTest::qWaitForWindowExposed(tab.station.window));
        QTest::mouseClick(tab.station.window, Qt::LeftButton, {}, centreOf(history));

        HistoryChartWindow *chart = nullptr;
        QTRY_VERIFY((chart = openChartWindow()));
        QVERIFY(chart->isVisible());
        QVERIFY2(
            chart->windowTitle().contains(QStringLiteral("TARN-1: Front solar panel: Temperature")),
            qPrintable(chart->windowTitle()));
        QCOMPARE(chart->points().size(), 2);
        QCOMPARE(chart->points().at(0).value, 23.5);
        QCOMPARE(chart->points().at(1).value, -12.3);
        QVERIFY(chart->band().has_value());
        // The band's lower end matches the -40 °C edge used for the top panel in
        // rangesMarkExactlyTheirRows.
        QCOMPARE(chart->band()->first, -40.0);
        QCOMPARE(chart->band()->second, 80.0);
        const auto [from, to] = chart->shownTime();
        // The shown time span must cover both received points.
        QVERIFY(from <= chart->points().first().timeMs && chart->points().last().timeMs <= to);

        QTemporaryDir exports;
        QVERIFY(chart->savePng(exports.filePath("chart.png")));
        QVERIFY(!QImage(exports.filePath("chart.png")).isNull());
        QVERIFY(chart->saveCsv(exports.filePath("chart.csv")));
        QFile csv(exports.filePath("chart.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        // The header names the field with its unit in brackets. The escape is the UTF-8 degree
        // sign, and the literal is split so that the following C is not read as part of the hex
        // escape.
        QCOMPARE(lines.at(0), QByteArray("time,solar.front.temperature [\xC2\xB0"
                                         "C]"));
        QVERIFY(lines.at(1).endsWith(",23.5"));
        QVERIFY(lines.at(2).endsWith(",-12.3"));
        chart->close();
        // Waits until the closed window is no longer among the top-level widgets.
        QTRY_VERIFY(!openChartWindow());
    }
};

int main(int argc, char *argv[])
{
    // QApplication rather than a GUI-only application, because the chart is a widget window found
    // through topLevelWidgets.
    QApplication application(argc, argv);
    StatusPageTest test;
    // The command-line arguments go to qExec, so single test functions and data rows can be chosen
    // there.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statuspage.moc"
