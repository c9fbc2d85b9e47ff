/*
 * Finds a field's index by key through a hash from key to index, built once from the field table
 * on first use.
 */
#include "telemetryfields.h"

#include <QHash>

namespace t1obc {

int telemetryFieldIndex(const QString &key)
{
    static const QHash<QString, int> indexByKey = [] {
        QHash<QString, int> indices;
        for (int i = 0; i < telemetryFieldCount(); ++i)
            indices.insert(QString::fromLatin1(telemetryField(i).key), i);
        return indices;
    }();
    return indexByKey.value(key, -1);
}

} // namespace t1obc
