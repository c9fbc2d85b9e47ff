/*
 * Turns batches of decoded packets into packet, value and field_count rows. On the first write,
 * the field table's ids are mapped to TelemetryFields indices and three statements are prepared.
 * Each write then opens a transaction and inserts a packet row for each kept packet.
 * visitTelemetryValues pushes the record's values through a ValueWriter bound to that packet's id,
 * and the values are tallied per satellite. The tallies are added to field_count before the
 * commit.
 */
#include "historystore.h"

#include "historydatabase.h"
#include "satellitetable.h"
#include "telemetryfields.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <sqlite3.h>

// A prepared statement of the connection, finalized with the store.
struct HistoryStore::Statement
{
    sqlite3_stmt *statement = nullptr;

    ~Statement() { sqlite3_finalize(statement); }
    bool prepare(sqlite3 *handle, const char *sql)
    {
        // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be reused many times.
        return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                  nullptr) == SQLITE_OK;
    }
    // Runs the statement with what is bound, then makes it ready for the next.
    bool run()
    {
        const int result = sqlite3_step(statement);
        // The reset runs even after a failed step, so the statement can be bound and run again.
        sqlite3_reset(statement);
        return result == SQLITE_DONE;
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(statement, index, value); }
    void bind(int index, double value) { sqlite3_bind_double(statement, index, value); }
    void bind(int index, const QByteArray &utf8)
    {
        // SQLITE_TRANSIENT has SQLite copy the bytes, so callers may pass a temporary such as
        // satellite.toUtf8().
        sqlite3_bind_text(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }
    void bindNull(int index) { sqlite3_bind_null(statement, index); }
};

namespace {

class ValueWriter final : public t1obc::TelemetryValueSink
{
public:
    ValueWriter(sqlite3_stmt *insert, const QVector<qint64> &fieldIds,
                QVector<int> &counts)
        : m_insert(insert), m_fieldIds(fieldIds), m_counts(counts)
    {
    }
    // fieldIndex is a TelemetryFields index. The count rises for each value handed in, and failed
    // stays set once set.
    void take(int fieldIndex, double value) override
    {
        sqlite3_bind_int64(m_insert, 1, m_fieldIds[fieldIndex]);
        sqlite3_bind_int64(m_insert, 2, packet);
        sqlite3_bind_double(m_insert, 3, value);
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            failed = true;
        sqlite3_reset(m_insert);
        ++m_counts[fieldIndex];
    }

    qint64 packet = 0;
    bool failed = false;

private:
    sqlite3_stmt *m_insert;
    const QVector<qint64> &m_fieldIds;
    QVector<int> &m_counts;
};

} // namespace

HistoryStore::HistoryStore(HistoryDatabase &database) : m_database(database) {}

HistoryStore::~HistoryStore() = default;

QString HistoryStore::satelliteKey(const QString &displayName)
{
    for (const SatelliteDescription &satellite : satelliteTable()) {
        if (displayName == QLatin1String(satellite.name))
            return QString::fromLatin1(satellite.prefix);
    }
    // Any display name not found in the satellite table is filed as "unset".
    return QStringLiteral("unset");
}

bool HistoryStore::prepare(QString *error)
{
    QSqlDatabase db = m_database.database();
    m_handle = m_database.handle();
    if (!m_handle) {
        *error = QStringLiteral("the database is not open");
        return false;
    }

    QSqlQuery fields(db);
    fields.setForwardOnly(true);
    if (!fields.exec(QStringLiteral("SELECT id, key FROM field"))) {
        *error = fields.lastError().text();
        return false;
    }
    // Indices whose key has no field row stay -1. Field rows whose key telemetryFieldIndex does
    // not know are skipped.
    m_fieldIds = QVector<qint64>(t1obc::telemetryFieldCount(), -1);
    while (fields.next()) {
        const int index = t1obc::telemetryFieldIndex(fields.value(1).toString());
        if (index >= 0)
            m_fieldIds[index] = fields.value(0).toLongLong();
    }
    m_insertPacket = std::make_unique<Statement>();
    m_insertValue = std::make_unique<Statement>();
    m_addCount = std::make_unique<Statement>();
    if (!m_insertPacket->prepare(m_handle,
                                 "INSERT INTO packet (received, packet_time, satellite, source,"
                                 " manual, type, rssi, hex) VALUES (?, ?, ?, ?, ?, ?, ?, ?)") ||
        !m_insertValue->prepare(m_handle,
                                "INSERT INTO value (field, packet, value) VALUES (?, ?, ?)") ||
        !m_addCount->prepare(m_handle,
                             "INSERT INTO field_count (field, satellite, count) VALUES (?, ?, ?)"
                             " ON CONFLICT (field, satellite) DO UPDATE"
                             " SET count = count + excluded.count")) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        // Clearing m_insertPacket makes the next write try to prepare again, since write tests
        // only that pointer.
        m_insertPacket.reset();
        return false;
    }
    return true;
}

bool HistoryStore::write(const HistoryBatch &batch, QString *error)
{
    // The statements are prepared on the first write.
    if (!m_insertPacket && !prepare(error))
        return false;
    QSqlDatabase db = m_database.database();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    if (writeRows(batch, error) && db.commit())
        return true;
    // An error set by writeRows is kept. The database's error is used only when *error is still
    // empty, as after a failed commit.
    if (error->isEmpty())
        *error = db.lastError().text();
    db.rollback();
    return false;
}

bool HistoryStore::writeRows(const HistoryBatch &batch, QString *error)
{
    QHash<QString, QVector<int>> countsBySatellite;
    for (const HistoryPacket &packet : batch) {
        if (!packet.isKept())
            continue;
        const QString satellite = satelliteKey(packet.satellite);
        Statement &insert = *m_insertPacket;
        insert.bind(1, QDateTime::fromString(packet.timestamp, Qt::ISODate).toMSecsSinceEpoch());
        // Every packet begins with its type and its own time, seconds since 1970.
        const QByteArray head = QByteArray::fromHex(packet.decodedHex.left(10).toLatin1());
        // For example, a decodedHex starting "0140e20100" gives the time bytes 40 e2 01 00, which
        // read little-endian as 123456 s. Fewer than five bytes store NULL.
        if (head.size() == 5)
            insert.bind(2, qint64{qFromLittleEndian<quint32>(head.constData() + 1)});
        else
            insert.bindNull(2);
        insert.bind(3, satellite.toUtf8());
        insert.bind(4, packet.source.toUtf8());
        insert.bind(5, qint64{packet.isManual()});
        insert.bind(6, packet.type.toUtf8());
        insert.bind(7, qint64{packet.rssi});
        insert.bind(8, packet.decodedHex.toLatin1());
        if (!insert.run()) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_handle));
            return false;
        }
        // Counts are kept per satellite key within this batch. Each vector is sized to every
        // TelemetryFields index on its first use.
        QVector<int> &counts = countsBySatellite[satellite];
        if (counts.isEmpty())
            counts.resize(t1obc::telemetryFieldCount());
        ValueWriter values(m_insertValue->statement, m_fieldIds, counts);
        // The packet row was the last insert on this connection, so its id is the key for the
        // values that follow.
        values.packet = sqlite3_last_insert_rowid(m_handle);
        t1obc::visitTelemetryValues(packet.record, values);
        if (values.failed) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_handle));
            return false;
        }
    }
    // One upsert per field and satellite runs after all packets. Three tarn1 packets that each
    // carry a field add 3 to that pair's count once, instead of adding 1 three times.
    for (auto it = countsBySatellite.cbegin(); it != countsBySatellite.cend(); ++it) {
        const QByteArray satellite = it.key().toUtf8();
        for (int index = 0; index < it->size(); ++index) {
            if (it->at(index) == 0)
                continue;
            m_addCount->bind(1, m_fieldIds[index]);
            m_addCount->bind(2, satellite);
            m_addCount->bind(3, qint64{it->at(index)});
            if (!m_addCount->run()) {
                *error = QString::fromUtf8(sqlite3_errmsg(m_handle));
                return false;
            }
        }
    }
    return true;
}
