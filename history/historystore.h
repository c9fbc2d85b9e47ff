#pragma once

#include "historypacket.h"

#include <QString>
#include <QVector>

#include <memory>

class HistoryDatabase;
struct sqlite3;
struct sqlite3_stmt;

// Writes packets into an open telemetry history: each batch in one transaction, so that a crash
// (or SIGKILL) leaves either the whole batch or none of it. The rows go through SQLite's own
// prepared statements on the connection Qt opened (tens of values a packet, thousands of packets
// a second). Use it in the thread of its database, and destroy it before the database closes.
class HistoryStore
{
public:
    explicit HistoryStore(HistoryDatabase &database);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // The packets and every kept value of their records; false with *error set (and nothing
    // written) when the database refused them.
    bool write(const HistoryBatch &batch, QString *error);

    // The satellite prefix the history files a packet under ("tarn1", "tarnp", "hux1"; "unset").
    static QString satelliteKey(const QString &displayName);

private:
    struct Statement;
    bool prepare(QString *error);
    bool writeRows(const HistoryBatch &batch, QString *error);

    HistoryDatabase &m_database;
    sqlite3 *m_handle = nullptr;
    QVector<qint64> m_fieldIds; // by TelemetryFields index
    std::unique_ptr<Statement> m_insertPacket;
    std::unique_ptr<Statement> m_insertValue;
    std::unique_ptr<Statement> m_addCount;
};
