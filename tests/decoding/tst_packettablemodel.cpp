/*
 * Exercises PacketTableModel by feeding it synthetic packets through newPacket and reading them
 * back through its roles, flags, signals and per-row queries. Every helper-built packet tags each
 * of its texts with its number n, so the order of rows can be recovered from the source role
 * alone. The tests cover where new rows go as insertAtEnd changes, the cap on rows and which row
 * is dropped, how the selected row follows its packet, the packets-per-interval count, and copying
 * to a clipboard that may be absent. Each test function builds its own model, so no state carries
 * over between them.
 */
#include "downlinkpackets.h"
#include "packettablemodel.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The decoded image of packet number n: a 128-byte PCU telemetry packet whose timestamp is n.
QByteArray packetBytes(int n)
{
    // Byte 0 holds the packet type, bytes 1 and 2 hold n low byte first, and byte 127 repeats the
    // low byte, so every n below 65536 gives different bytes; all other bytes stay zero.
    QByteArray bytes(128, '\0');
    bytes[0] = char(t1obc::DownlinkPacketType_Telemetry2);
    bytes[1] = char(n & 0xFF);
    bytes[2] = char((n >> 8) & 0xFF);
    bytes[127] = char(n & 0xFF);
    return bytes;
}

QString decodedText(int n)
{
    // Uppercase hex of the 128 bytes, 256 characters, the same text the test later expects from
    // the decodedData role and the clipboard.
    return QString::fromLatin1(packetBytes(n).toHex().toUpper());
}

// Feeds packet number n as the decoder would; each of its texts names n.
void addPacket(PacketTableModel &model, int n)
{
    const QString tag = QString::number(n);
    // The fractional seconds, the "AUTH" text and the rssi of -n all carry n, so packet 7 reads
    // back as "2024-05-01T12:00:00.7Z", "AUTH7" and the int -7.
    model.newPacket("2024-05-01T12:00:00." + tag + "Z", "source " + tag, "type " + tag,
                    "encoding " + tag, "AUTH" + tag, "satellite " + tag, decodedText(n),
                    "readable " + tag,
                    QVariant::fromValue(t1obc::PcuTelemetryPacket::fromBytes(packetBytes(n))),
                    -n);
}

void fill(PacketTableModel &model, int count)
{
    for (int n = 0; n < count; ++n)
        addPacket(model, n);
}

// The packet numbers of the rows from top to bottom, read back from their source texts.
QList<int> rowNumbers(const PacketTableModel &model)
{
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString source = model.data(model.index(row, 0), PacketTableModel::SourceRole).toString();
        // The source text is "source " followed by n, so dropping those seven characters and
        // parsing the rest gives n; rows from addPacket always parse.
        numbers << source.mid(int(qstrlen("source "))).toInt();
    }
    return numbers;
}

QList<int> range(int first, int last, int step = 1)
{
    QList<int> numbers;
    // The sign of step picks the direction and both ends are included; range(200, 11, -1) gives
    // 200 down to 11, which is 190 numbers.
    for (int n = first; step > 0 ? n <= last : n >= last; n += step)
        numbers << n;
    return numbers;
}

} // namespace

class PacketTableModelTest : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyWithSixColumns()
    {
        PacketTableModel model(nullptr);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 6);
        // By default new rows go to the top, nothing is selected and the count is zero.
        QCOMPARE(model.insertAtEnd(), false);
        QCOMPARE(model.selectedRow(), -1);
        QCOMPARE(model.currentPPS(), 0);
        addPacket(model, 1);
        QCOMPARE(model.rowCount(), 1);
        // A row's index has no children, so the model is a flat table.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.columnCount(model.index(0, 0)), 0);
    }

    void servesEachRoleOfARow_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("expected");
        // Qt::UserRole is 256, so these roles start one above it; 264, the record, is checked on
        // its own below. Every column must give the same value, and of the same type, so rssi has
        // to come back as an int, not as text.
        QTest::newRow("timestamp") << 257 << QByteArray("timestamp")
                                   << QVariant("2024-05-01T12:00:00.7Z");
        QTest::newRow("source") << 258 << QByteArray("source") << QVariant("source 7");
        QTest::newRow("type") << 259 << QByteArray("type") << QVariant("type 7");
        QTest::newRow("encoding") << 260 << QByteArray("encoding") << QVariant("encoding 7");
        QTest::newRow("auth") << 261 << QByteArray("auth") << QVariant("AUTH7");
        QTest::newRow("satellite") << 262 << QByteArray("satellite") << QVariant("satellite 7");
        QTest::newRow("decodedData") << 263 << QByteArray("decodedData") << QVariant(decodedText(7));
        QTest::newRow("rssi, an int") << 265 << QByteArray("rssi") << QVariant(-7);
    }

    void servesEachRoleOfARow()
    {
        QFETCH(int, role);
        QFETCH(QByteArray, name);
        QFETCH(QVariant, expected);
        PacketTableModel model(nullptr);
        addPacket(model, 7);
        QCOMPARE(model.roleNames().value(role), name);
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant value = model.data(model.index(0, column), role);
            QCOMPARE(value.userType(), expected.userType());
            QCOMPARE(value, expected);
        }
    }

    void servesTheRecordAsRole264()
    {
        PacketTableModel model(nullptr);
        addPacket(model, 7);
        QCOMPARE(model.roleNames().value(264), QByteArray("packet"));
        const QVariant packet = model.data(model.index(0, 0), 264);
        QVERIFY(packet.canConvert<t1obc::PcuTelemetryPacket>());
        QCOMPARE(packet.value<t1obc::PcuTelemetryPacket>().toByteArray(), packetBytes(7));
    }

    void answersOtherRolesWithNothing_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("256, just below the first") << 256;
        QTest::newRow("266, just above the last") << 266;
        QTest::newRow("display") << int(Qt::DisplayRole);
    }

    void answersOtherRolesWithNothing()
    {
        QFETCH(int, role);
        PacketTableModel model(nullptr);
        addPacket(model, 1);
        QVERIFY(!model.data(model.index(0, 0), role).isValid());
        // Nine names in all, one each for roles 257 through 265, and nothing outside them.
        QCOMPARE(model.roleNames().size(), 9);
    }

    void flagsOnlyRowsInTheTable()
    {
        PacketTableModel model(nullptr);
        fill(model, 2);
        // Row 2 is one past the last of two rows, and an invalid index gets no flags either.
        QCOMPARE(model.flags(model.index(1, 5)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(model.flags(model.index(2, 0)), Qt::NoItemFlags);
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    }

    void newRowsGoToTheTopOrTheBottom_data()
    {
        QTest::addColumn<bool>("insertAtEnd");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("top") << false << QList<int>{2, 1, 0};
        QTest::newRow("bottom") << true << QList<int>{0, 1, 2};
    }

    void newRowsGoToTheTopOrTheBottom()
    {
        QFETCH(bool, insertAtEnd);
        QFETCH(QList<int>, rows);
        PacketTableModel model(nullptr);
        // The spy counts one signal even in the "top" row, where false is set over the default
        // false, so this setter signals without a change, unlike setSelectedRow.
        QSignalSpy changed(&model, &PacketTableModel::insertAtEndChanged);
        model.setInsertAtEnd(insertAtEnd);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), insertAtEnd);
        fill(model, 3);
        QCOMPARE(rowNumbers(model), rows);
    }

    // Qt's model tester checks every announcement against the rows the model then reports; the
    // packets overflow the table, and the side new rows go to changes half-way.
    void staysConsistentForItsViews_data()
    {
        QTest::addColumn<bool>("insertAtEnd");
        QTest::addColumn<QList<int>>("rows");
        // With maxRows at 200, 211 packets go in at the top, leaving 210 down to 11; ten more at
        // the end then drop the top rows, 210 to 201, though they hold the newest packets. The row
        // dropped is the one at the far end from where the new row goes, not the lowest number.
        QTest::newRow("new packets at the top, then at the end")
            << false << range(200, 11, -1) + range(211, 220);
        QTest::newRow("new packets at the end, then at the top")
            << true << range(220, 211, -1) + range(11, 200);
    }

    void staysConsistentForItsViews()
    {
        QFETCH(bool, insertAtEnd);
        QFETCH(QList<int>, rows);
        PacketTableModel model(nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setInsertAtEnd(insertAtEnd);
        // Packets 0 through 210 fill the table and push 11 rows out before the side changes.
        fill(model, PacketTableModel::maxRows + 11);
        model.setInsertAtEnd(!insertAtEnd);
        for (int n = PacketTableModel::maxRows + 11; n <= PacketTableModel::maxRows + 20; ++n)
            addPacket(model, n);
        QCOMPARE(rowNumbers(model), rows);
    }

    void the201stPacketDropsTheOldest_data()
    {
        QTest::addColumn<bool>("insertAtEnd");
        QTest::addColumn<int>("removedRow");
        QTest::addColumn<int>("insertedRow");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("at the top, the bottom row goes") << false << 199 << 0 << range(200, 1, -1);
        QTest::newRow("at the bottom, the top row goes") << true << 0 << 199 << range(1, 200);
    }

    void the201stPacketDropsTheOldest()
    {
        QFETCH(bool, insertAtEnd);
        QFETCH(int, removedRow);
        QFETCH(int, insertedRow);
        QFETCH(QList<int>, rows);
        PacketTableModel model(nullptr);
        model.setInsertAtEnd(insertAtEnd);
        fill(model, 200);
        QCOMPARE(model.rowCount(), 200);
        // The spies are created after filling, so they see only the 201st packet: one removal and
        // one insertion, each spanning a single row whose first and last arguments are equal.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        addPacket(model, 200);
        QCOMPARE(model.rowCount(), 200);
        QCOMPARE(rowNumbers(model), rows);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), removedRow);
        QCOMPARE(removed.first().at(2).toInt(), removedRow);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), insertedRow);
        QCOMPARE(inserted.first().at(2).toInt(), insertedRow);
    }

    void selectionFollowsItsRow_data()
    {
        QTest::addColumn<bool>("insertAtEnd");
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expected");
        // Worked cases: at the top a new row 0 shifts row 5 to 6; at the bottom of a full table
        // dropping row 0 shifts row 3 to 2; a selected row that is dropped becomes -1.
        QTest::newRow("top: row 5 moves down") << false << 10 << 5 << 6;
        QTest::newRow("top, full: row 0 moves down") << false << 200 << 0 << 1;
        QTest::newRow("top, full: bottom row 199 is dropped") << false << 200 << 199 << -1;
        QTest::newRow("top: nothing selected") << false << 10 << -1 << -1;
        QTest::newRow("bottom, full: row 0 is dropped") << true << 200 << 0 << -1;
        QTest::newRow("bottom, full: row 3 moves up") << true << 200 << 3 << 2;
        QTest::newRow("bottom, not full: row 3 stays") << true << 10 << 3 << 3;
        QTest::newRow("bottom, full: nothing selected") << true << 200 << -1 << -1;
    }

    void selectionFollowsItsRow()
    {
        QFETCH(bool, insertAtEnd);
        QFETCH(int, rowsBefore);
        QFETCH(int, selected);
        QFETCH(int, expected);
        PacketTableModel model(nullptr);
        model.setInsertAtEnd(insertAtEnd);
        fill(model, rowsBefore);
        model.setSelectedRow(selected);
        // With nothing selected the index is invalid and the text is empty; it is only compared
        // when the expected row is not -1.
        const QString selectedSource =
            model.data(model.index(selected, 0), PacketTableModel::SourceRole).toString();
        QSignalSpy changed(&model, &PacketTableModel::selectedRowChanged);
        addPacket(model, rowsBefore);
        QCOMPARE(model.selectedRow(), expected);
        // selectedRowChanged must fire only when the value actually moves, and then carry the new
        // row.
        if (expected == selected) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().first().toInt(), expected);
        }
        if (expected != -1)
            QCOMPARE(model.data(model.index(expected, 0), PacketTableModel::SourceRole).toString(),
                     selectedSource);
    }

    // A view that follows its rows may write the moved selection back while the rows change.
    void selectionMovesOnceWhenAViewWritesItBack()
    {
        PacketTableModel model(nullptr);
        fill(model, 10);
        model.setSelectedRow(5);
        // The handler writes the selection back plus one on every insertion, yet the test expects
        // a single move from 5 to 6, not 7.
        connect(&model, &QAbstractItemModel::rowsInserted, &model,
                [&model] { model.setSelectedRow(model.selectedRow() + 1); });
        addPacket(model, 10);
        QCOMPARE(model.selectedRow(), 6);
    }

    void settingTheSameSelectionSaysNothing()
    {
        PacketTableModel model(nullptr);
        fill(model, 3);
        QSignalSpy changed(&model, &PacketTableModel::selectedRowChanged);
        model.setSelectedRow(2);
        model.setSelectedRow(2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 2);
    }

    void announcesEachPacketBeforeItsRow()
    {
        PacketTableModel model(nullptr);
        fill(model, 2);
        QList<int> rowsWhenAnnounced;
        QByteArray announced;
        // packetAdded fires while the row count is still 2, so listeners see the packet before its
        // row exists.
        connect(&model, &PacketTableModel::packetAdded, &model, [&](const QVariant &packet) {
            rowsWhenAnnounced << model.rowCount();
            announced = packet.value<t1obc::PcuTelemetryPacket>().toByteArray();
        });
        addPacket(model, 2);
        QCOMPARE(rowsWhenAnnounced, QList<int>{2});
        QCOMPARE(announced, packetBytes(2));
    }

    void countsPacketsUntilTheNextTick()
    {
        PacketTableModel model(nullptr);
        QSignalSpy counts(&model, &PacketTableModel::currentPPSChanged);
        // Start right after a tick; the next one cannot come while no events are processed.
        QVERIFY(counts.wait(5 * PacketTableModel::ppsIntervalMs));
        QCOMPARE(counts.takeFirst().first().toInt(), 0);
        fill(model, 3);
        QCOMPARE(model.currentPPS(), 3);
        QCOMPARE(counts.count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(counts.at(i).first().toInt(), i + 1);
        counts.clear();
        // The next tick brings the count back to 0.
        QVERIFY(counts.wait(5 * PacketTableModel::ppsIntervalMs));
        QCOMPARE(counts.first().first().toInt(), 0);
        QCOMPARE(model.currentPPS(), 0);
    }

    void answersForARow()
    {
        PacketTableModel model(nullptr);
        fill(model, 3);
        // New rows go to the top by default, so with three packets row 2 holds packet 0 and row 0
        // holds packet 2.
        QCOMPARE(model.readableQString(2), QStringLiteral("readable 0"));
        QCOMPARE(model.getSatelliteName(0), QStringLiteral("satellite 2"));
        QCOMPARE(model.getPacket(1).value<t1obc::PcuTelemetryPacket>().toByteArray(),
                 packetBytes(1));
        QCOMPARE(model.detailedInformation(1),
                 (QStringList{"2024-05-01T12:00:00.1Z", "source 1", "type 1", "encoding 1", "AUTH1",
                              "satellite 1", decodedText(1), "readable 1"}));
    }

    void answersNothingOutsideTheTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("-1") << -1;
        QTest::newRow("one past the last") << 3;
    }

    void answersNothingOutsideTheTable()
    {
        QFETCH(int, row);
        // Given a real clipboard, rows -1 and 3 give empty answers and copying leaves the "kept"
        // text untouched.
        PacketTableModel model(QGuiApplication::clipboard());
        fill(model, 3);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        QCOMPARE(model.readableQString(row), QString());
        QVERIFY(!model.getPacket(row).isValid());
        QCOMPARE(model.getSatelliteName(row), QString());
        QCOMPARE(model.detailedInformation(row), QStringList());
        model.copyToClipboard(row);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void copiesTheDecodedPacket()
    {
        PacketTableModel model(QGuiApplication::clipboard());
        fill(model, 3);
        model.copyToClipboard(1);
        // The copied text is the decoded hex of the row's packet.
        QCOMPARE(QGuiApplication::clipboard()->text(), decodedText(1));
    }

    void copiesNothingWithoutAClipboard()
    {
        // With a null clipboard, copying does nothing, so the application clipboard keeps what was
        // set.
        PacketTableModel model(nullptr);
        fill(model, 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        model.copyToClipboard(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
};

QTEST_MAIN(PacketTableModelTest)

#include "tst_packettablemodel.moc"
