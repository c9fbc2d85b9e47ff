#pragma once

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <vector>

// The uplink commands sent recently, newest first, and whether the satellite has acknowledged
// them (downlink telemetry lists the serials it acknowledges). Holds at most 50 rows: a new row
// pushes out the oldest acknowledged one, or the oldest of all when none is acknowledged.
class CommandTracker : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        UplinkIdRole = Qt::UserRole + 1,
        CommandStringRole,
        SentTimeStringRole,
        AcknowledgedRole,
        AcknowledgedTimeStringRole,
    };
    static constexpr int capacity = 50;

    explicit CommandTracker(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    // Sending a serial again rewrites its row as not yet acknowledged.
    void newCommandSent(uint16_t uplinkId, const QString &commandString,
                        const QString &sentTimestampString);
    // The newest row of the serial that is not yet acknowledged; nothing when there is none.
    void newCommandAcknowledged(uint16_t uplinkId, const QString &ackTimestampString);

private:
    struct TrackedCommand
    {
        QString acknowledgedTimeString;
        bool acknowledged = false;
        QString sentTimeString;
        QString commandString;
        quint16 uplinkId = 0;
    };

    void dropRow(int row);
    void makeRoom();

    std::vector<TrackedCommand> m_rows; // newest first
};
