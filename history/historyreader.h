#pragma once

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class HistoryDatabase;

// Reads an open telemetry history: which fields have values, and the values of one field in time
// order. Times are the packets' reception times in ms since 1970 UTC. A satellite is a prefix
// ("tarn1", "tarnp", "hux1"); an empty one means every satellite.
class HistoryReader
{
public:
    struct FieldCount
    {
        QString key;
        QString unit;
        qint64 count;
    };
    struct Range
    {
        QString satellite;
        std::optional<qint64> sinceMs; // inclusive
        std::optional<qint64> untilMs; // inclusive
    };
    using PointSink = std::function<void(qint64 timeMs, double value)>;

    explicit HistoryReader(HistoryDatabase &database);

    // The fields that have values, by key, with their unit and number of values.
    QVector<FieldCount> fieldCounts(const QString &satellite, QString *error) const;
    // Whether the history knows the field key.
    bool hasField(const QString &key) const;
    // Hands each value of the field within range to take, oldest first (packets of the same time
    // in the order they were written); false with *error set when the query failed. The values
    // are read one by one, not held.
    bool forEachPoint(const QString &key, const Range &range, const PointSink &take,
                      QString *error) const;

private:
    HistoryDatabase &m_database;
};
