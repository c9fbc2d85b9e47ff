/*
 * Answers the history's read queries over a HistoryDatabase connection. The field list and the
 * field test go through Qt's QSqlQuery. The point stream prepares, binds and steps a SQLite
 * statement itself and passes each row straight to the caller's sink, so no series is gathered
 * into a container here.
 */
#include "historyreader.h"

#include "historydatabase.h"

#include <QSqlError>
#include <sqlite3.h>
#include <QSqlQuery>
#include <QVariant>

HistoryReader::HistoryReader(HistoryDatabase &database) : m_database(database) {}

QVector<HistoryReader::FieldCount> HistoryReader::fieldCounts(const QString &satellite,
                                                              QString *error) const
{
    QSqlQuery query(m_database.database());
    query.setForwardOnly(true);
    // The satellite condition is added to the text only when a satellite is given, and its value
    // is bound only then, so the placeholders and the bound values stay equal in number. HAVING
    // drops fields whose summed count is zero.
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
    // False both when the query fails and when no row matches.
    return query.exec() && query.next();
}

bool HistoryReader::forEachPoint(const QString &key, const Range &range, const PointSink &take,
                                 QString *error) const
{
    QString sql = QStringLiteral("SELECT p.received, v.value FROM value v"
                                 " JOIN packet p ON p.id = v.packet"
                                 " WHERE v.field = (SELECT id FROM field WHERE key = ?)");
    // Each optional filter adds one placeholder, bound below in the same order. A range with
    // satellite "tarn1" and only sinceMs binds key, satellite and since as parameters 1, 2 and 3.
    if (!range.satellite.isEmpty())
        sql += QStringLiteral(" AND p.satellite = ?");
    if (range.sinceMs)
        sql += QStringLiteral(" AND p.received >= ?");
    if (range.untilMs)
        sql += QStringLiteral(" AND p.received <= ?");
    sql += QStringLiteral(" ORDER BY p.received, p.id");

    // Read with SQLite's own calls: a chart takes a hundred thousand values at once.
    sqlite3 *handle = m_database.handle();
    sqlite3_stmt *query = nullptr;
    if (!handle || sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &query, nullptr) != SQLITE_OK) {
        *error = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("not open");
        return false;
    }
    // SQLITE_STATIC has SQLite use these bytes without copying them. The UTF-8 copies are
    // therefore held in locals that live past every step, up to finalize.
    const QByteArray keyText = key.toUtf8();
    const QByteArray satelliteText = range.satellite.toUtf8();
    int parameter = 1;
    sqlite3_bind_text(query, parameter++, keyText.constData(), keyText.size(), SQLITE_STATIC);
    if (!range.satellite.isEmpty())
        sqlite3_bind_text(query, parameter++, satelliteText.constData(), satelliteText.size(),
                          SQLITE_STATIC);
    if (range.sinceMs)
        sqlite3_bind_int64(query, parameter++, *range.sinceMs);
    if (range.untilMs)
        sqlite3_bind_int64(query, parameter++, *range.untilMs);
    int result;
    // Once prepared, the statement is finalized on every path. True comes back only when stepping
    // ended in SQLITE_DONE, that is, when every row was read.
    while ((result = sqlite3_step(query)) == SQLITE_ROW)
        take(sqlite3_column_int64(query, 0), sqlite3_column_double(query, 1));
    if (result != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(query);
    return result == SQLITE_DONE;
}
