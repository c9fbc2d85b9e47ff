#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <QVariant>

#include <deque>

class QClipboard;

// The most recent packets that the decoder emitted, one row each, for the Packets tab, the main
// window's latest-packet slots and the packets-per-second counter in the footer. New rows go to
// the top or the bottom; the oldest row is dropped beyond maxRows. It saves nothing: the decoder
// writes the packets file.
class PacketTableModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(bool insertAtEnd READ insertAtEnd WRITE setInsertAtEnd NOTIFY insertAtEndChanged)
    Q_PROPERTY(int currentPPS READ currentPPS NOTIFY currentPPSChanged)
    Q_PROPERTY(int selectedRow READ selectedRow WRITE setSelectedRow NOTIFY selectedRowChanged)

public:
    enum Role {
        TimestampRole = Qt::UserRole + 1,
        SourceRole,
        TypeRole,
        EncodingRole,
        AuthRole,
        SatelliteRole,
        DecodedDataRole,
        PacketRole,
        RssiRole,
    };

    static constexpr int maxRows = 200;
    static constexpr int columns = 6;
    static constexpr int ppsIntervalMs = 1000;

    // clipboard (not owned) receives copied packets; it may be null, then copying does nothing.
    PacketTableModel(QClipboard *clipboard, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool insertAtEnd() const { return m_insertAtEnd; }
    void setInsertAtEnd(bool value);
    int currentPPS() const { return m_currentPPS; }
    int selectedRow() const { return m_selectedRow; }
    void setSelectedRow(int value);

    // Each takes a row number; a row outside the table gives an empty result and does nothing.
    Q_INVOKABLE QString readableQString(int index) const;
    Q_INVOKABLE QVariant getPacket(int index) const;
    Q_INVOKABLE QString getSatelliteName(int index) const;
    Q_INVOKABLE void copyToClipboard(int index) const;
    // Timestamp, source, type, encoding, auth, satellite, decodedData and readable text.
    Q_INVOKABLE QStringList detailedInformation(int index) const;

public slots:
    void newPacket(const QString &timestamp, const QString &source, const QString &type,
                   const QString &encoding, const QString &authQString,
                   const QString &satelliteString, const QString &decodedQString,
                   const QString &readableQString, const QVariant &packet, int rssi);

signals:
    void insertAtEndChanged(bool value);
    void currentPPSChanged(int value);
    void selectedRowChanged(int value);
    // A row is about to be added for this record.
    void packetAdded(const QVariant &packet);

private:
    struct PacketRow
    {
        QString timestamp;
        QString source;
        QString type;
        QString encoding;
        QString auth;
        QString satellite;
        QString decodedData; // the whole decoded packet in upper-case hex
        QString readable;
        QVariant packet;
        int rssi = 0;
    };

    const PacketRow *rowAt(int index) const;
    void insertAtTop(PacketRow &&row);
    void appendAtBottom(PacketRow &&row);
    void resetPPS();

    std::deque<PacketRow> rows; // row 0 is the top of the table
    QTimer ppsTimer;
    QClipboard *clipboard;
    // Fields behind the properties of the same name.
    bool m_insertAtEnd = false;
    int m_selectedRow = -1;
    int m_currentPPS = 0;
};
