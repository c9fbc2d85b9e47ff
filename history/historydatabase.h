#pragma once

#include <QSqlDatabase>
#include <QString>

// The telemetry history of a work folder: one SQLite file (Qt's QSQLITE driver) in write-ahead
// logging mode, so that charts and the headless tool read while the station writes. The schema
// carries its version (PRAGMA user_version) and is brought up to date by the migrations in order
// as it is opened; the field table follows TelemetryFields.
//
// Tables: packet (one row per accepted packet: reception time in ms since 1970 UTC, the packet's
// own time in s where it has one, satellite prefix, source, manual input, type, rssi, decoded
// hex), value (one row per kept value: field, packet, value in the unit the views show; keyed by
// field and packet, so a field's values lie together), field (key, unit, normal range) and
// field_count (values per field and satellite).
//
// One object is one connection, used in the thread that made it.
struct sqlite3;

class HistoryDatabase
{
public:
    // The database's name in a work folder.
    static QString fileName() { return QStringLiteral("telemetry.sqlite"); }
    // The database of the work folder the program runs in (the current folder).
    static QString inWorkFolder();
    static constexpr int schemaVersion = 1;

    enum class State {
        Open,
        Missing, // no file, and not asked to create one
        Corrupt, // not a database, or one that fails its check
        Newer,   // written by a later version of the program
        Failed,  // cannot be opened or written (the message says why)
    };

    explicit HistoryDatabase(QString path);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    // Opens the file, creating it when create is set. check runs SQLite's integrity check as
    // well, which reads the whole file.
    State open(bool create, bool check = false);
    void close();

    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }
    // SQLite's own handle of the open connection, for the statements that run once a value;
    // null when it is not open.
    sqlite3 *handle() const;
    const QString &path() const { return m_path; }
    const QString &errorText() const { return m_error; }

    // Renames the file (and its write-ahead log) to path + "." + reason + "-" + the UTC time; the
    // new name, or an empty string when it could not be moved.
    static QString moveAside(const QString &path, const QString &reason);
    // Removes the file and its write-ahead log; false when one of them stays.
    static bool remove(const QString &path);

private:
    State fail(State state, const QString &error);
    bool migrate(int fromVersion);
    bool syncFields();

    QString m_path;
    QString m_connection;
    QString m_error;
};
