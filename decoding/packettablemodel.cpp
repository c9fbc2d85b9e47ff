/*
 * Keeps up to maxRows decoded packets in a deque that views read through custom roles, and counts
 * packets per second. newPacket is the only way in. It emits packetAdded, bumps the counter, and
 * puts the row at the top or the bottom depending on insertAtEnd. When the table is full it drops
 * the row at the opposite end and shifts selectedRow so the selection stays on the same packet. A
 * repeating timer zeroes the counter every ppsIntervalMs, so currentPPS counts packets since the
 * last tick. Accessors that take a row number go through rowAt.
 */
#include "packettablemodel.h"

#include <QClipboard>

PacketTableModel::PacketTableModel(QClipboard *systemClipboard, QObject *parent)
    : QAbstractTableModel(parent), clipboard(systemClipboard)
{
    // The timer repeats for the model's lifetime, calling resetPPS every 1000 ms.
    connect(&ppsTimer, &QTimer::timeout, this, &PacketTableModel::resetPPS);
    ppsTimer.start(ppsIntervalMs);
}

int PacketTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(rows.size());
}

int PacketTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant PacketTableModel::data(const QModelIndex &index, int role) const
{
    const PacketRow *row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    // data reads only the row and the role, so every column of a row gives the same values; other
    // roles, Qt::DisplayRole among them, give an invalid QVariant.
    switch (role) {
    case TimestampRole:
        return row->timestamp;
    case SourceRole:
        return row->source;
    case TypeRole:
        return row->type;
    case EncodingRole:
        return row->encoding;
    case AuthRole:
        return row->auth;
    case SatelliteRole:
        return row->satellite;
    case DecodedDataRole:
        return row->decodedData;
    case PacketRole:
        return row->packet;
    case RssiRole:
        return row->rssi;
    default:
        return {};
    }
}

Qt::ItemFlags PacketTableModel::flags(const QModelIndex &index) const
{
    // Rows outside the table are neither selectable nor enabled.
    if (!index.isValid() || !rowAt(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QHash<int, QByteArray> PacketTableModel::roleNames() const
{
    return {
        {TimestampRole, "timestamp"},
        {SourceRole, "source"},
        {TypeRole, "type"},
        {EncodingRole, "encoding"},
        {AuthRole, "auth"},
        {SatelliteRole, "satellite"},
        {DecodedDataRole, "decodedData"},
        {PacketRole, "packet"},
        {RssiRole, "rssi"},
    };
}

void PacketTableModel::setInsertAtEnd(bool value)
{
    m_insertAtEnd = value;
    // The change signal is emitted on every call, even when the value does not change.
    emit insertAtEndChanged(value);
}

void PacketTableModel::setSelectedRow(int value)
{
    // Returning early on an unchanged value keeps the row-shifting code from emitting a signal
    // needlessly.
    if (value == m_selectedRow)
        return;
    m_selectedRow = value;
    emit selectedRowChanged(value);
}

QString PacketTableModel::readableQString(int index) const
{
    const PacketRow *row = rowAt(index);
    return row ? row->readable : QString();
}

QVariant PacketTableModel::getPacket(int index) const
{
    const PacketRow *row = rowAt(index);
    return row ? row->packet : QVariant();
}

QString PacketTableModel::getSatelliteName(int index) const
{
    const PacketRow *row = rowAt(index);
    return row ? row->satellite : QString();
}

void PacketTableModel::copyToClipboard(int index) const
{
    const PacketRow *row = rowAt(index);
    if (row && clipboard)
        clipboard->setText(row->decodedData);
}

QStringList PacketTableModel::detailedInformation(int index) const
{
    const PacketRow *row = rowAt(index);
    if (!row)
        return {};
    return {row->timestamp, row->source, row->type,        row->encoding,
            row->auth,      row->satellite, row->decodedData, row->readable};
}

void PacketTableModel::newPacket(const QString &timestamp, const QString &source,
                                 const QString &type, const QString &encoding,
                                 const QString &authQString, const QString &satelliteString,
                                 const QString &decodedQString, const QString &readableQString,
                                 const QVariant &packet, int rssi)
{
    // packetAdded is emitted before the row exists, so receivers still see the old rows.
    emit packetAdded(packet);
    ++m_currentPPS;
    emit currentPPSChanged(m_currentPPS);

    PacketRow row{timestamp,      source,          type,   encoding, authQString, satelliteString,
                  decodedQString, readableQString, packet, rssi};
    if (m_insertAtEnd)
        appendAtBottom(std::move(row));
    else
        insertAtTop(std::move(row));
}

const PacketTableModel::PacketRow *PacketTableModel::rowAt(int index) const
{
    // -1, the value for no selection, also gives null here.
    if (index < 0 || index >= int(rows.size()))
        return nullptr;
    return &rows[std::size_t(index)];
}

// The selection is worked out from its value before the change: a view that follows the moved
// rows may already have written the new value back while the rows changed.
void PacketTableModel::insertAtTop(PacketRow &&row)
{
    const int selected = m_selectedRow;
    bool selectedRemoved = false;
    // The full table shrinks before the insert, so it never holds more than maxRows rows. With 200
    // rows, row 199 is dropped.
    if (rows.size() >= std::size_t(maxRows)) {
        const int bottom = int(rows.size()) - 1;
        beginRemoveRows(QModelIndex(), bottom, bottom);
        rows.pop_back();
        endRemoveRows();
        selectedRemoved = selected == bottom;
    }
    beginInsertRows(QModelIndex(), 0, 0);
    rows.push_front(std::move(row));
    endInsertRows();
    // As an example, a selection of 5 becomes 6. A selection on the dropped row 199 becomes -1,
    // and no selection stays -1.
    if (selected != -1)
        setSelectedRow(selectedRemoved ? -1 : selected + 1);
}

void PacketTableModel::appendAtBottom(PacketRow &&row)
{
    const int selected = m_selectedRow;
    bool topRemoved = false;
    if (rows.size() >= std::size_t(maxRows)) {
        beginRemoveRows(QModelIndex(), 0, 0);
        rows.pop_front();
        endRemoveRows();
        topRemoved = true;
    }
    // last is taken after any removal, so it is the new row's index, 199 when the table was full.
    const int last = int(rows.size());
    beginInsertRows(QModelIndex(), last, last);
    rows.push_back(std::move(row));
    endInsertRows();
    // Without a removal, appending shifts no indices. With one, a selection of 10 becomes 9 and a
    // selection on the dropped row 0 becomes -1.
    if (selected != -1 && topRemoved)
        setSelectedRow(selected == 0 ? -1 : selected - 1);
}

void PacketTableModel::resetPPS()
{
    m_currentPPS = 0;
    emit currentPPSChanged(0);
}
