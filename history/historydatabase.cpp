/*
 * Opens, creates and upgrades the SQLite file that holds the telemetry history, through a Qt SQL
 * connection with its own name for each instance. open checks that the file exists unless it is
 * creating one, reads the schema version, can run an integrity check, switches to WAL journaling,
 * and then applies the pending migrations and refreshes the field table. Any failure records the
 * error text, closes the connection and returns a state that says what went wrong. The static
 * helpers move a file aside or delete it, together with its WAL and shared-memory companions.
 */
#include "historydatabase.h"

#include "telemetryfields.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cmath>

namespace {

// Each entry brings the schema from its index to the next version, in one transaction.
const char *const migrations[] = {
    // 0 -> 1
    "CREATE TABLE field (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, unit TEXT NOT NULL,"
    " minimum REAL, maximum REAL);"
    "CREATE TABLE packet (id INTEGER PRIMARY KEY, received INTEGER NOT NULL,"
    " packet_time INTEGER, satellite TEXT NOT NULL, source TEXT NOT NULL,"
    " manual INTEGER NOT NULL, type TEXT NOT NULL, rssi INTEGER NOT NULL, hex TEXT NOT NULL);"
    "CREATE INDEX packet_by_time ON packet (received);"
    "CREATE TABLE value (field INTEGER NOT NULL, packet INTEGER NOT NULL, value REAL NOT NULL,"
    " PRIMARY KEY (field, packet)) WITHOUT ROWID;"
    "CREATE TABLE field_count (field INTEGER NOT NULL, satellite TEXT NOT NULL,"
    " count INTEGER NOT NULL, PRIMARY KEY (field, satellite)) WITHOUT ROWID;",
};
// The array length must equal schemaVersion, so adding a schema version without its migration, or
// the reverse, fails to build.
static_assert(sizeof migrations / sizeof migrations[0] == HistoryDatabase::schemaVersion,
              "one migration per schema version");

QString nextConnectionName()
{
    // The counter is atomic, so instances created at the same time in different threads still get
    // distinct names in Qt's connection registry.
    static std::atomic<int> counter{0};
    return QStringLiteral("telemetry-history-%1").arg(++counter);
}

bool run(QSqlQuery &query, const QString &statement)
{
    return query.exec(statement);
}

QVariant boundValue(double bound)
{
    // A NaN bound is stored as an SQL NULL of type Double instead of as a number.
    return std::isnan(bound) ? QVariant(QVariant::Double) : QVariant(bound);
}

} // namespace

HistoryDatabase::HistoryDatabase(QString path)
    : m_path(std::move(path)), m_connection(nextConnectionName())
{
}

HistoryDatabase::~HistoryDatabase()
{
    close();
    // The connection is closed before its name is removed from Qt's registry.
    QSqlDatabase::removeDatabase(m_connection);
}

QString HistoryDatabase::inWorkFolder()
{
    return QDir::current().absoluteFilePath(fileName());
}

sqlite3 *HistoryDatabase::handle() const
{
    const QVariant handle = database().driver()->handle();
    // Gives null when the connection is closed or when the driver's handle is not a raw sqlite3
    // pointer.
    if (!database().isOpen() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

void HistoryDatabase::close()
{
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
}

HistoryDatabase::State HistoryDatabase::fail(State state, const QString &error)
{
    m_error = error;
    close();
    return state;
}

HistoryDatabase::State HistoryDatabase::open(bool create, bool check)
{
    m_error.clear();
    const bool exists = QFileInfo::exists(m_path);
    // Without create, a missing file is reported as Missing instead of letting SQLite create an
    // empty one.
    if (!exists && !create)
        return fail(State::Missing, QStringLiteral("no telemetry history at %1").arg(m_path));
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid())
        return fail(State::Failed, QStringLiteral("the SQLite driver of Qt is missing"));
    db.setDatabaseName(m_path);
    db.setConnectOptions(create ? QString() : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return fail(State::Failed, db.lastError().text());

    QSqlQuery query(db);
    if (!run(query, QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(State::Corrupt, query.lastError().text());
    const int version = query.value(0).toInt();
    // A file written with a newer schema is refused rather than read with this version's tables.
    if (version > schemaVersion)
        return fail(
            State::Newer,
            QStringLiteral("schema version %1 is newer than %2").arg(version).arg(schemaVersion));
    if (check) {
        // quick_check answers "ok" for a sound file; any other answer or an error marks the file
        // Corrupt.
        if (!run(query, QStringLiteral("PRAGMA quick_check")) || !query.next() ||
            query.value(0).toString() != QLatin1String("ok"))
            return fail(State::Corrupt, query.lastError().isValid() ? query.lastError().text()
                                                                    : query.value(0).toString());
    }
    if (!run(query, QStringLiteral("PRAGMA journal_mode=WAL")))
        return fail(exists ? State::Corrupt : State::Failed, query.lastError().text());
    // Committed batches survive a crash of the program; only a power cut may lose the last ones.
    run(query, QStringLiteral("PRAGMA synchronous=NORMAL"));
    run(query, QStringLiteral("PRAGMA busy_timeout=5000"));
    // A failure at these later steps counts as Corrupt for a file that already existed and as
    // Failed for a new one.
    if (!migrate(version) || !syncFields())
        return fail(exists ? State::Corrupt : State::Failed, m_error);
    return State::Open;
}

bool HistoryDatabase::migrate(int fromVersion)
{
    QSqlDatabase db = database();
    for (int version = fromVersion; version < schemaVersion; ++version) {
        db.transaction();
        QSqlQuery query(db);
        bool ok = true;
        // Statements are split at every semicolon, so no migration may contain a semicolon inside
        // a string or a trigger.
        const QStringList statements =
            QString::fromLatin1(migrations[version]).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &statement : statements)
            ok = ok && run(query, statement);
        // The version bump runs in the same transaction, so a failed step leaves the old version
        // in place and the next open retries from there.
        ok = ok && run(query, QStringLiteral("PRAGMA user_version=%1").arg(version + 1));
        if (!ok || !db.commit()) {
            m_error = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    return true;
}

// Every field of the table, with its unit and range as they are now.
bool HistoryDatabase::syncFields()
{
    QSqlDatabase db = database();
    db.transaction();
    QSqlQuery query(db);
    // The upsert by key keeps each field row's id, so value rows that point at it stay valid while
    // the unit and bounds follow the current table.
    query.prepare(QStringLiteral(
        "INSERT INTO field (key, unit, minimum, maximum) VALUES (?, ?, ?, ?)"
        " ON CONFLICT (key) DO UPDATE SET unit = excluded.unit, minimum = excluded.minimum,"
        " maximum = excluded.maximum"));
    for (int i = 0; i < t1obc::telemetryFieldCount(); ++i) {
        const t1obc::TelemetryField &field = t1obc::telemetryField(i);
        query.addBindValue(QString::fromLatin1(field.key));
        query.addBindValue(QString::fromUtf8(field.unit));
        query.addBindValue(boundValue(field.minimum));
        query.addBindValue(boundValue(field.maximum));
        if (!query.exec()) {
            m_error = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

QString HistoryDatabase::moveAside(const QString &path, const QString &reason)
{
    // The new name adds the reason and a UTC time stamp to the path.
    const QString aside =
        path + QLatin1Char('.') + reason + QLatin1Char('-') +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
    // Returns an empty string when the main file cannot be renamed, and the companion files are
    // then left alone.
    if (!QFile::rename(path, aside))
        return {};
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        // A companion file that cannot be moved is deleted, so no stale WAL is left beside the old
        // path.
        if (QFileInfo::exists(companion) &&
            !QFile::rename(companion, aside + QLatin1String(suffix)))
            QFile::remove(companion);
    }
    return aside;
}

bool HistoryDatabase::remove(const QString &path)
{
    bool removed = true;
    for (const QString &file :
         {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(file))
            removed = QFile::remove(file) && removed;
    }
    return removed;
}
