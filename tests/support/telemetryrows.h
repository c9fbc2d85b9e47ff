#pragma once

// The rows a telemetry table (PacketDetailsTable) shows on screen, as a reader sees them.

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QVector>

#include <algorithm>

// One row as the table shows it.
struct ShownRow
{
    QString section;
    QString description;
    QString content;
    bool red = false;
};

// The rows of the table's list (object name "rowList") that have their delegates, from top to
// bottom, each under the title of its section.
inline QVector<ShownRow> shownRows(QQuickItem *list)
{
    auto *content = list->property("contentItem").value<QQuickItem *>();
    QList<QQuickItem *> items = content->childItems();
    std::sort(items.begin(), items.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    QVector<ShownRow> rows;
    QString section;
    for (QQuickItem *item : items) {
        if (!item->isVisible())
            continue;
        if (item->objectName() == QLatin1String("sectionHeader")) {
            section = item->property("text").toString();
        } else if (item->objectName() == QLatin1String("telemetryRow")) {
            auto *description = item->findChild<QQuickItem *>(QStringLiteral("descriptionLabel"));
            auto *text = item->findChild<QQuickItem *>(QStringLiteral("contentLabel"));
            const QColor red(Qt::red);
            const bool descriptionRed = description->property("color").value<QColor>() == red;
            const bool contentRed = text->property("color").value<QColor>() == red;
            rows.append({section, description->property("text").toString(),
                         text->property("text").toString(), descriptionRed && contentRed});
            if (descriptionRed != contentRed)
                rows.last().description += QStringLiteral(" (one label red)");
        }
    }
    return rows;
}
