#pragma once

#include "devicediscovery.h"
#include "objectgraph.h"
#include "packetdecoder.h"
#include "packettablemodel.h"
#include "satellitechanger.h"
#include "sdrdevice.h"
#include "workfolders.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Where a click or the pointer reaches the middle of item, in window coordinates.
inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The user interface as the program starts it, in a scratch working directory and settings
// store. storedSettings ("Group/key" to value) are written to the store first; contextObjects
// take the place of the graph's context properties of those names (stand-ins, or objects built
// on test sources), and contextValues of its plain values (a build with the uplink on);
// sdrBackend, when given, stands in for the RTL-SDR library.
struct Station
{
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    // Whether the decoder has set the receivers to sync frames since the graph was built (its
    // start-up reset comes a second after it starts, which may be before the window is loaded).
    bool listeningForSync = false;
    QObject decoderListener;
    std::unique_ptr<ObjectGraph> graph;
    std::unique_ptr<QSignalSpy> audioListed; // the graph's own audio listing
    QQuickWindow *window = nullptr;

    explicit Station(const QVariantMap &storedSettings = {},
                     const QMap<QString, QObject *> &contextObjects = {},
                     std::shared_ptr<SdrBackend> sdrBackend = nullptr,
                     const QVariantMap &contextValues = {})
    {
        QDir::setCurrent(dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TARN-1 Team"));
        QCoreApplication::setApplicationName(QStringLiteral("TARNGNDAPP"));
        QSettings store;
        for (auto it = storedSettings.begin(); it != storedSettings.end(); ++it)
            store.setValue(it.key(), it.value());
        store.sync();

        graph = std::make_unique<ObjectGraph>(prepareWorkFolders(), QStringList{"tarngnd"},
                                              std::move(sdrBackend));
        QObject::connect(contextObject<PacketDecoder>("packetDecoder"),
                         &PacketDecoder::newPacketLength, &decoderListener,
                         [this](uint length) { listeningForSync = length == 70; });
        audioListed = std::make_unique<QSignalSpy>(
            contextObject<DeviceDiscovery>("deviceDiscovery"),
            &DeviceDiscovery::audioDeviceCountChanged);
        for (auto it = contextObjects.begin(); it != contextObjects.end(); ++it)
            graph->engine().rootContext()->setContextProperty(it.key(), it.value());
        for (auto it = contextValues.begin(); it != contextValues.end(); ++it)
            graph->engine().rootContext()->setContextProperty(it.key(), it.value());
        if (graph->loadUserInterface())
            window = qobject_cast<QQuickWindow *>(graph->engine().rootObjects().first());
    }
    ~Station()
    {
        graph.reset();
        QDir::setCurrent(previousDir);
    }
    Station(const Station &) = delete;
    Station &operator=(const Station &) = delete;

    // The program lists the audio inputs once its window is drawn: a test that uses them waits
    // for that, as a user could not choose one before.
    void waitForAudioInputs()
    {
        if (audioListed->isEmpty())
            QVERIFY(audioListed->wait(60000));
        QCoreApplication::processEvents(); // the panel picks its device from the new list
    }

    template <typename T = QObject> T *find(const char *name)
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // The window's items by object name: a property, a property set, a click in the middle.
    QQuickItem *item(const char *name) { return find<QQuickItem>(name); }
    QVariant value(const char *name, const char *property)
    {
        return item(name)->property(property);
    }
    void set(const char *name, const char *property, const QVariant &value)
    {
        QVERIFY(item(name)->setProperty(property, value));
    }
    void click(const char *name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, name);
        // Until the window is shown a click reaches nothing.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        scrollIntoView(target);
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(target));
    }
    // As a user scrolls the page that holds target until it is in sight.
    static void scrollIntoView(QQuickItem *target)
    {
        for (QQuickItem *page = target->parentItem(); page; page = page->parentItem()) {
            if (!page->inherits("QQuickFlickable"))
                continue;
            auto *content = page->property("contentItem").value<QQuickItem *>();
            const qreal top = target->mapToItem(content, QPointF()).y();
            const qreal lowest = page->property("contentHeight").toReal() - page->height();
            if (top < page->property("contentY").toReal() ||
                top + target->height() > page->property("contentY").toReal() + page->height())
                page->setProperty(
                    "contentY", qBound<qreal>(0, top - page->height() / 3, qMax<qreal>(0, lowest)));
            return;
        }
    }
    // The settings page's save, as "Save settings" runs it; whether the store took it.
    bool saveSettings()
    {
        QVariant saved;
        QMetaObject::invokeMethod(find("settingsPage"), "saveSettings",
                                  Q_RETURN_ARG(QVariant, saved));
        return saved.toBool();
    }
    template <typename T = QObject> T *contextObject(const char *name)
    {
        return qvariant_cast<T *>(graph->engine().rootContext()->contextProperty(name));
    }
    // Every line written so far to the daily log files in the working folder (the logger writes
    // there when a test gives it an empty log folder).
    QStringList logLines() const
    {
        QStringList lines;
        const QDir logs(dir.path());
        for (const QString &name : logs.entryList({"*_????????.txt"}, QDir::Files)) {
            QFile file(logs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        return lines;
    }
    SatelliteChanger *satelliteChanger()
    {
        return contextObject<SatelliteChanger>("satelliteChanger");
    }
    PacketTableModel *packetTable() { return contextObject<PacketTableModel>("packetTableModel"); }
};

// The item at index of a menu, tab bar or other container control.
inline QQuickItem *itemAt(QObject *container, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(container, "itemAt", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, index));
    return item;
}

// The texts of a container's items, in order.
inline QStringList itemTexts(QObject *container)
{
    QStringList texts;
    for (int i = 0; i < container->property("count").toInt(); ++i)
        texts << itemAt(container, i)->property("text").toString();
    return texts;
}
