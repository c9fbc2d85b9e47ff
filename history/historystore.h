#pragma once

#include "historypacket.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVector>

class HistoryDatabase;

// Writes packets into an open telemetry history: each batch in one transaction, so that a crash
// (or SIGKILL) leaves either the whole batch or none of it. Use it in the thread of its database.
class HistoryStore
{
public:
    explicit HistoryStore(HistoryDatabase &database);

    // The packets and every kept value of their records; false with *error set (and nothing
    // written) when the database refused them.
    bool write(const HistoryBatch &batch, QString *error);

    // The satellite prefix the history files a packet under ("tarn1", "tarnp", "hux1"; "unset").
    static QString satelliteKey(const QString &displayName);

private:
    bool prepare(QString *error);

    HistoryDatabase &m_database;
    bool m_prepared = false;
    QVector<qint64> m_fieldIds; // by TelemetryFields index
    QSqlQuery m_insertPacket;
    QSqlQuery m_insertValue;
    QSqlQuery m_addCount;
};
