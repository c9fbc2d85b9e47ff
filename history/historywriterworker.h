#pragma once

#include "historypacket.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class HistoryDatabase;
class HistoryStore;
class QTimer;

// The telemetry history writer's work, in the writer's own thread: packets are gathered and
// written in batches, one transaction each, when a batch is full or a moment after its first
// packet. The database is opened (and checked) when the thread starts; one that is corrupt or of
// a newer schema is moved aside with a warning and rebuilt from the packets files. Below the
// free-space limit batches are dropped with one warning (the packets files keep them, for a
// rebuild) until there is room again.
class HistoryWriterWorker : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString databasePath;
        QString logsFolder; // where the packets files are, for a rebuild
        int batchPackets = 500;
        int batchDelayMs = 1000;
        qint64 minimumFreeBytes = 0; // below it, batches are dropped
    };

    explicit HistoryWriterWorker(Settings settings);
    ~HistoryWriterWorker() override;

public slots:
    void start();
    // Takes the decoder's newPacket.
    void takePacket(const QString &timestamp, const QString &source, const QString &type,
                    const QString &encoding, const QString &authQString,
                    const QString &satelliteString, const QString &decodedQString,
                    const QString &readableQString, const QVariant &packet, int rssi);
    // Writes what is gathered.
    void flush();

private:
    bool openDatabase();
    bool enoughRoom();

    Settings m_settings;
    std::unique_ptr<HistoryDatabase> m_database;
    std::unique_ptr<HistoryStore> m_store;
    HistoryBatch m_batch;
    QTimer *m_batchTimer;
    bool m_diskFull = false;
    bool m_failed = false;
};
