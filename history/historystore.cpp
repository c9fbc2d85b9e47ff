#include "historystore.h"

#include "historydatabase.h"
#include "satellitetable.h"
#include "telemetryfields.h"

#include <QDateTime>
#include <QSqlError>
#include <QtEndian>

namespace {

// Every packet begins with its type and its own time, seconds since 1970 (little-endian).
QVariant packetTime(const QString &decodedHex)
{
    const QByteArray bytes = QByteArray::fromHex(decodedHex.left(10).toLatin1());
    if (bytes.size() < 5)
        return QVariant(QVariant::LongLong);
    return qint64{qFromLittleEndian<quint32>(bytes.constData() + 1)};
}

class ValueWriter final : public t1obc::TelemetryValueSink
{
public:
    ValueWriter(QSqlQuery &insert, const QVector<qint64> &fieldIds, QVector<int> &counts)
        : m_insert(insert), m_fieldIds(fieldIds), m_counts(counts)
    {
    }
    void take(int fieldIndex, double value) override
    {
        m_insert.bindValue(0, m_fieldIds[fieldIndex]);
        m_insert.bindValue(1, packet);
        m_insert.bindValue(2, value);
        if (!m_insert.exec() && failure.isEmpty())
            failure = m_insert.lastError().text();
        ++m_counts[fieldIndex];
    }

    qint64 packet = 0;
    QString failure;

private:
    QSqlQuery &m_insert;
    const QVector<qint64> &m_fieldIds;
    QVector<int> &m_counts;
};

} // namespace

HistoryStore::HistoryStore(HistoryDatabase &database) : m_database(database) {}

QString HistoryStore::satelliteKey(const QString &displayName)
{
    for (const SatelliteDescription &satellite : satelliteTable()) {
        if (displayName == QLatin1String(satellite.name))
            return QString::fromLatin1(satellite.prefix);
    }
    return QStringLiteral("unset");
}

bool HistoryStore::prepare(QString *error)
{
    QSqlDatabase db = m_database.database();
    QSqlQuery fields(db);
    fields.setForwardOnly(true);
    if (!fields.exec(QStringLiteral("SELECT id, key FROM field"))) {
        *error = fields.lastError().text();
        return false;
    }
    m_fieldIds = QVector<qint64>(t1obc::telemetryFieldCount(), -1);
    while (fields.next()) {
        const int index = t1obc::telemetryFieldIndex(fields.value(1).toString());
        if (index >= 0)
            m_fieldIds[index] = fields.value(0).toLongLong();
    }
    m_insertPacket = QSqlQuery(db);
    m_insertValue = QSqlQuery(db);
    m_addCount = QSqlQuery(db);
    if (!m_insertPacket.prepare(QStringLiteral(
            "INSERT INTO packet (received, packet_time, satellite, source, manual, type, rssi, hex)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")) ||
        !m_insertValue.prepare(
            QStringLiteral("INSERT INTO value (field, packet, value) VALUES (?, ?, ?)")) ||
        !m_addCount.prepare(QStringLiteral(
            "INSERT INTO field_count (field, satellite, count) VALUES (?, ?, ?)"
            " ON CONFLICT (field, satellite) DO UPDATE SET count = count + excluded.count"))) {
        *error = db.lastError().text();
        return false;
    }
    m_prepared = true;
    return true;
}

bool HistoryStore::write(const HistoryBatch &batch, QString *error)
{
    if (!m_prepared && !prepare(error))
        return false;
    QSqlDatabase db = m_database.database();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QHash<QString, QVector<int>> countsBySatellite;
    QString failure;
    for (const HistoryPacket &packet : batch) {
        if (!packet.isKept())
            continue;
        const QString satellite = satelliteKey(packet.satellite);
        m_insertPacket.bindValue(
            0, QDateTime::fromString(packet.timestamp, Qt::ISODate).toMSecsSinceEpoch());
        m_insertPacket.bindValue(1, packetTime(packet.decodedHex));
        m_insertPacket.bindValue(2, satellite);
        m_insertPacket.bindValue(3, packet.source);
        m_insertPacket.bindValue(4, packet.isManual() ? 1 : 0);
        m_insertPacket.bindValue(5, packet.type);
        m_insertPacket.bindValue(6, packet.rssi);
        m_insertPacket.bindValue(7, packet.decodedHex);
        if (!m_insertPacket.exec()) {
            failure = m_insertPacket.lastError().text();
            break;
        }
        QVector<int> &counts = countsBySatellite[satellite];
        if (counts.isEmpty())
            counts.resize(t1obc::telemetryFieldCount());
        ValueWriter values(m_insertValue, m_fieldIds, counts);
        values.packet = m_insertPacket.lastInsertId().toLongLong();
        t1obc::visitTelemetryValues(packet.record, values);
        if (!values.failure.isEmpty()) {
            failure = values.failure;
            break;
        }
    }
    for (auto it = countsBySatellite.cbegin(); failure.isEmpty() && it != countsBySatellite.cend();
         ++it) {
        for (int index = 0; index < it->size(); ++index) {
            if (it->at(index) == 0)
                continue;
            m_addCount.bindValue(0, m_fieldIds[index]);
            m_addCount.bindValue(1, it.key());
            m_addCount.bindValue(2, it->at(index));
            if (!m_addCount.exec()) {
                failure = m_addCount.lastError().text();
                break;
            }
        }
    }
    if (failure.isEmpty() && db.commit())
        return true;
    *error = failure.isEmpty() ? db.lastError().text() : failure;
    db.rollback();
    return false;
}
