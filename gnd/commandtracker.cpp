/*
 * Keeps a list model of sent uplink commands for QML, newest at row 0, with roles for ID, text,
 * sent time, acknowledgement and its time. newCommandSent either resets the row that already has
 * the same uplink ID or makes room and inserts a new row at the top, so an ID appears in at most
 * one row. newCommandAcknowledged marks that row if it is still waiting. Every change is bracketed
 * by the model's insert, remove or change notifications, so attached views stay in step.
 */
#include "commandtracker.h"

#include <algorithm>

CommandTracker::CommandTracker(QObject *parent) : QAbstractListModel(parent)
{
    m_rows.reserve(capacity);
}

int CommandTracker::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CommandTracker::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of other models, rows out of range and indexes with a parent before m_rows
    // is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const TrackedCommand &row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case UplinkIdRole:
        return row.uplinkId;
    case CommandStringRole:
        return row.commandString;
    case SentTimeStringRole:
        return row.sentTimeString;
    case AcknowledgedRole:
        return row.acknowledged;
    case AcknowledgedTimeStringRole:
        return row.acknowledgedTimeString;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> CommandTracker::roleNames() const
{
    return {{UplinkIdRole, "uplinkId"},
            {CommandStringRole, "commandString"},
            {SentTimeStringRole, "sentTimeString"},
            {AcknowledgedRole, "acknowledged"},
            {AcknowledgedTimeStringRole, "acknowledgedTimeString"}};
}

void CommandTracker::newCommandSent(uint16_t uplinkId, const QString &commandString,
                                    const QString &sentTimestampString)
{
    const auto same = std::find_if(m_rows.begin(), m_rows.end(), [uplinkId](const auto &row) {
        return row.uplinkId == uplinkId;
    });
    // A repeated ID counts as a resend: the row goes back to unacknowledged with the new text and
    // time, in place, and does not move to the top; the warnings change nothing.
    if (same != m_rows.end()) {
        if (same->acknowledged)
            qWarning("The command with this uplink ID has already been acknowledged");
        if (same->commandString != commandString)
            qWarning("Different commandString: (old: %s , new: %s ) for the same uplinkID: %u",
                     qUtf8Printable(same->commandString), qUtf8Printable(commandString),
                     static_cast<unsigned>(uplinkId));
        *same = TrackedCommand{QString(), false, sentTimestampString, commandString, uplinkId};
        const QModelIndex changed = index(static_cast<int>(same - m_rows.begin()));
        emit dataChanged(changed, changed);
        return;
    }
    makeRoom();
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.insert(m_rows.begin(),
                  TrackedCommand{QString(), false, sentTimestampString, commandString, uplinkId});
    endInsertRows();
}

void CommandTracker::newCommandAcknowledged(uint16_t uplinkId, const QString &ackTimestampString)
{
    // As IDs are unique among the rows, there is at most one match; an unknown or already
    // acknowledged ID is ignored.
    const auto waiting = std::find_if(m_rows.begin(), m_rows.end(), [uplinkId](const auto &row) {
        return row.uplinkId == uplinkId && !row.acknowledged;
    });
    if (waiting == m_rows.end())
        return;
    waiting->acknowledged = true;
    waiting->acknowledgedTimeString = ackTimestampString;
    const QModelIndex changed = index(static_cast<int>(waiting - m_rows.begin()));
    emit dataChanged(changed, changed);
}

void CommandTracker::makeRoom()
{
    // When the list is at capacity, one row goes before each insert, so the insert stays within
    // capacity.
    while (m_rows.size() >= static_cast<size_t>(capacity)) {
        const auto oldestAcknowledged = std::find_if(
            m_rows.rbegin(), m_rows.rend(), [](const auto &row) { return row.acknowledged; });
        // The search runs from the oldest row, and a reverse iterator's distance from rend minus 1
        // is its forward row; with 5 rows and a match one step from rbegin, that is 5 - 1 - 1 = 3.
        // With nothing acknowledged, the oldest row goes.
        const int row = oldestAcknowledged == m_rows.rend()
                            ? static_cast<int>(m_rows.size()) - 1
                            : static_cast<int>(m_rows.rend() - oldestAcknowledged) - 1;
        dropRow(row);
    }
}

void CommandTracker::dropRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}
