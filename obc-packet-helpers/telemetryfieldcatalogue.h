#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace t1obc {

// The telemetry fields for QML (the singleton "TelemetryFields" of module "t1obc" 1.0): the rows
// of the packet and status views name their field and take its unit and normal range from here,
// the table the telemetry history keeps its values by.
class TelemetryFieldCatalogue : public QObject
{
    Q_OBJECT
public:
    explicit TelemetryFieldCatalogue(QObject *parent = nullptr);

    // Whether key names a field.
    Q_INVOKABLE bool has(const QString &key) const;
    // The unit the views show the field's values in; "" for a plain number or no such field.
    Q_INVOKABLE QString unit(const QString &key) const;
    // The bounds of the field's normal range; undefined where the field has none.
    Q_INVOKABLE QVariant minimum(const QString &key) const;
    Q_INVOKABLE QVariant maximum(const QString &key) const;
};

} // namespace t1obc
