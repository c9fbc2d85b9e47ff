#include "historyreader.h"

#include "historydatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

HistoryReader::HistoryReader(HistoryDatabase &database) : m_database(database) {}

QVector<HistoryReader::FieldCount> HistoryReader::fieldCounts(const QString &satellite,
                                                              QString *error) const
{
    QSqlQuery query(m_database.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT f.key, f.unit, SUM(c.count) FROM field f"
                                 " JOIN field_count c ON c.field = f.id") +
                  (satellite.isEmpty() ? QString() : QStringLiteral(" WHERE c.satellite = ?")) +
                  QStringLiteral(" GROUP BY f.id HAVING SUM(c.count) > 0 ORDER BY f.key"));
    if (!satellite.isEmpty())
        query.addBindValue(satellite);
    QVector<FieldCount> fields;
    if (!query.exec()) {
        *error = query.lastError().text();
        return fields;
    }
    while (query.next())
        fields.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong()});
    return fields;
}

bool HistoryReader::hasField(const QString &key) const
{
    QSqlQuery query(m_database.database());
    query.prepare(QStringLiteral("SELECT 1 FROM field WHERE key = ?"));
    query.addBindValue(key);
    return query.exec() && query.next();
}

bool HistoryReader::forEachPoint(const QString &key, const Range &range, const PointSink &take,
                                 QString *error) const
{
    QString sql = QStringLiteral("SELECT p.received, v.value FROM value v"
                                 " JOIN packet p ON p.id = v.packet"
                                 " WHERE v.field = (SELECT id FROM field WHERE key = ?)");
    if (!range.satellite.isEmpty())
        sql += QStringLiteral(" AND p.satellite = ?");
    if (range.sinceMs)
        sql += QStringLiteral(" AND p.received >= ?");
    if (range.untilMs)
        sql += QStringLiteral(" AND p.received <= ?");
    sql += QStringLiteral(" ORDER BY p.received, p.id");

    QSqlQuery query(m_database.database());
    query.setForwardOnly(true);
    query.prepare(sql);
    query.addBindValue(key);
    if (!range.satellite.isEmpty())
        query.addBindValue(range.satellite);
    if (range.sinceMs)
        query.addBindValue(*range.sinceMs);
    if (range.untilMs)
        query.addBindValue(*range.untilMs);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next())
        take(query.value(0).toLongLong(), query.value(1).toDouble());
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}
