/*
 * Copies the settings holder to and from a QSettings store, driven by one static layout. For each
 * group, the layout lists every holder property, its key in the store, its default value, and the
 * member that announces the group. A load reads each key (taking the default when it is absent),
 * converts it to the property's type and writes it through the meta-object. When asked, it emits
 * each group's signal as soon as that group is read. A save writes every property, syncs once, and
 * turns the store's status into saveError. Each load and each save opens a store of its own.
 */
#include "settingsproxy.h"

#include "buildsettings.h"
#include "settingsholder.h"
#include "settingsstore.h"

#include <QFileInfo>
#include <QMetaProperty>
#include <QVariant>

#include <vector>

namespace {

// The "Hamlib" choices start on Hamlib's network models, a rigctld / rotctld elsewhere.
constexpr int hamlibNetworkModel = 2;

} // namespace

// property has to be one of SettingsHolder's Q_PROPERTY names, because loadSettings looks the
// property up by that text.
struct SettingsProxy::Key
{
    const char *property; // the holder's property
    const char *name;     // the key within its group
    // Returned by the store when the key is absent. It need not have the property's type, because
    // it is converted like any stored value.
    QVariant defaultValue;
};

// name is the store group; announce is the member that emits this group's load signal once the
// group has been read.
struct SettingsProxy::Group
{
    QString name;
    std::vector<Key> keys;
    void (SettingsProxy::*announce)();
};

// The store's layout: groups in load and save order, keys with their defaults.
const QList<SettingsProxy::Group> &SettingsProxy::groups()
{
    // The order here is the order in which groups are loaded, saved and announced. Keys such as
    // "COMPort" appear in both Radio and Rotator without clashing, because each group is its own
    // section.
    static const QList<Group> layout{
        {QStringLiteral("Waterfall"),
         {{"wdn", "deviceName", QString()},
          {"wac", "adaptiveColoring", true},
          {"wsf", "scalingFactor", 100},
          {"wsc", "sampleCount", 4096}},
         &SettingsProxy::announceWaterfall},
        {QStringLiteral("Soundcard"),
         {{"sswos", "showWaterfallOnStartup", true}, {"ssrec", "record", false}},
         &SettingsProxy::announceSoundcard},
        {QStringLiteral("Tracking"),
         {{"tsi", "satelliteId", BuildSettings::defaultSatelliteId},
          {"tsla", "stationLat", QStringLiteral("47,48675")},
          {"tslo", "stationLon", QStringLiteral("-19,04804")},
          {"tse", "stationElev", 275},
          {"tsme", "minimumElevation", 0}},
         &SettingsProxy::announceTracking},
        {QStringLiteral("SDR"),
         {{"sdroffs", "offset", 0},
          {"sdrppm", "PPM", 0},
          {"sdradft", "automaticDFTracking", false},
          {"sdrdf", "DF", 0},
          {"sdrrec", "record", false}},
         &SettingsProxy::announceSDR},
        {QStringLiteral("Radio"),
         {{"racp", "COMPort", QStringLiteral("COM 6")},
          {"rabr", "baudRate", 4800},
          {"raoffs", "offset", 0},
          {"ram", "model", QStringLiteral("FT-817")},
          {"rasrto", "shouldRadioTurnOn", false},
          {"rasr5voso", "tarnRadio5VOutSwitchOn", false},
          {"rahm", "hamlibModel", hamlibNetworkModel}},
         &SettingsProxy::announceRadio},
        {QStringLiteral("Rotator"),
         {{"rocp", "COMPort", QStringLiteral("COM 6")},
          {"robr", "baudRate", 4800},
          {"rom", "model", QStringLiteral("G5500")},
          {"rocde", "canDo180Elev", false},
          {"roazsp", "azStopPoint", 0},
          {"rosp", "shouldPark", false},
          {"ropaz", "parkingAz", 0},
          {"ropelev", "parkingElev", 90},
          {"rohm", "hamlibModel", hamlibNetworkModel},
          {"role", "lineEnding", QStringLiteral("LF")}},
         &SettingsProxy::announceRotator},
        {QStringLiteral("Misc"),
         {{"mnpae", "newPacketsAtEnd", false},
          {"mssoe", "saveSettingsOnExit", 2},
          {"msatidx", "satelliteIndex", 1}},
         &SettingsProxy::announceMisc},
        {QStringLiteral("Upload"),
         {{"uu", "username", QStringLiteral("username")}, {"uauf", "automaticUploadFrequency", 5}},
         &SettingsProxy::announceUpload},
        {QStringLiteral("GroundStation"),
         {{"gsra", "reconnectAutomatically", false}},
         &SettingsProxy::announceGroundStation},
        {QStringLiteral("Receiver"),
         {{"rcvd", "decision", QStringLiteral("standard")}},
         &SettingsProxy::announceReceiver},
    };
    return layout;
}

SettingsProxy::SettingsProxy(SettingsHolder *holder, QObject *parent, const QString &storeFile)
    : QObject(parent), m_holder(holder), m_storeFile(storeFile)
{
    // Loads without emitting, so the holder has values before anything can connect. The announcing
    // load comes later, through loadSettings().
    loadSettings(false);
}

bool SettingsProxy::loadSettings(bool emits)
{
    // An empty m_storeFile opens the user's native store; otherwise the named INI file is used.
    const std::unique_ptr<QSettings> store = openSettingsStore(m_storeFile);
    // Cleared so that the list describes only this load.
    m_unreadableKeys.clear();
    const QMetaObject *meta = m_holder->metaObject();
    for (const Group &group : groups()) {
        store->beginGroup(group.name);
        for (const Key &key : group.keys) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(key.property));
            // A key missing from the store gives the layout's default, so a first run gets, for
            // example, wsc 4096 and rabr 4800.
            QVariant value = store->value(QLatin1String(key.name), key.defaultValue);
            // For example, "fast" stored under Radio/baudRate cannot become an int. rabr then
            // becomes 0 and "Radio/baudRate" is recorded, while the load goes on with the other
            // keys.
            if (!value.convert(property.userType())) {
                // Builds a default-constructed value of the property's type: 0, false or an empty
                // string.
                value = QVariant(property.userType(), nullptr); // unreadable: the type's zero
                m_unreadableKeys << group.name + QLatin1Char('/') + QLatin1String(key.name);
            }
            property.write(m_holder, value);
        }
        store->endGroup();
        // Announced once this group alone is read. A listener of an early group, such as
        // Waterfall, still sees the previous values in the holder's later groups.
        if (emits) {
            (this->*group.announce)();
            qInfo("Emitted %s settings", qUtf8Printable(group.name));
        }
    }
    // Returns true even when some keys were unreadable; those keys are reported through
    // unreadableKeys().
    return true;
}

bool SettingsProxy::saveSettings()
{
    // A store object of its own for each save: a QSettings keeps the first error it met for good,
    // so a store that can be written again would still report the failure of an earlier save.
    const std::unique_ptr<QSettings> store = openSettingsStore(m_storeFile);
    for (const Group &group : groups()) {
        store->beginGroup(group.name);
        for (const Key &key : group.keys)
            store->setValue(QLatin1String(key.name), m_holder->property(key.property));
        store->endGroup();
        // Logged before the write is done, because the store's status is only known after sync()
        // below.
        qInfo("Successfully saved %s settings", qUtf8Printable(group.name));
    }
    // Flushes to the file; status() reports a write failure only after this call.
    store->sync();
    if (store->status() != QSettings::NoError) {
        // For example, with a read-only INI file: "Could not write the settings to
        // /path/station.ini: the file is read-only".
        setSaveError(QStringLiteral("Could not write the settings to %1: %2")
                         .arg(store->fileName(), storeProblem(*store)));
        qWarning("%s", qUtf8Printable(m_saveError));
        return false;
    }
    // A successful save clears any earlier error, which notifies QML when there was one.
    setSaveError(QString());
    qInfo("Successfully saved every setting");
    return true;
}

QString SettingsProxy::storeProblem(const QSettings &store)
{
    // Checked in this order: unreadable format, a folder standing at the file's path, an existing
    // read-only file, then a missing or unwritable parent folder; the generic text covers anything
    // else.
    if (store.status() == QSettings::FormatError)
        return QStringLiteral("the file is not in a form that can be read");
    const QFileInfo file(store.fileName());
    if (file.isDir())
        return QStringLiteral("a folder stands where the file belongs");
    // A file that does not exist yet is not called read-only; its folder is examined next.
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    const QFileInfo folder(file.absolutePath());
    // A parent folder that does not exist also lands here, because isDir() is false for it.
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("its folder %1 cannot be written").arg(folder.filePath());
    return QStringLiteral("the file could not be written");
}

void SettingsProxy::setSaveError(const QString &error)
{
    // Emits only on a real change, so repeated failures with the same text, or repeated successes,
    // notify once.
    if (error == m_saveError)
        return;
    m_saveError = error;
    emit saveErrorChanged();
}

void SettingsProxy::announceWaterfall()
{
    // Each announce member passes the holder's fields as arguments, in the order of its signal's
    // parameters.
    emit loadWaterfallSettings(m_holder->wdn, m_holder->wac, m_holder->wsf, m_holder->wsc);
}

void SettingsProxy::announceSoundcard()
{
    // ssrec is loaded into the holder but is not an argument of this signal.
    emit loadSoundcardSettings(m_holder->sswos);
}

void SettingsProxy::announceTracking()
{
    emit loadTrackingSettings(m_holder->tsi, m_holder->tsla, m_holder->tslo, m_holder->tse,
                              m_holder->tsme);
}

void SettingsProxy::announceSDR()
{
    // sdrrec is loaded into the holder but is not an argument of this signal.
    emit loadSDRSettings(m_holder->sdroffs, m_holder->sdrppm, m_holder->sdradft, m_holder->sdrdf);
}

void SettingsProxy::announceRadio()
{
    emit loadRadioSettings(m_holder->racp, m_holder->rabr, m_holder->raoffs, m_holder->ram,
                           m_holder->rasrto, m_holder->rasr5voso, m_holder->rahm);
}

void SettingsProxy::announceRotator()
{
    emit loadRotatorSettings(m_holder->rocp, m_holder->robr, m_holder->rom, m_holder->rocde,
                             m_holder->roazsp, m_holder->rosp, m_holder->ropaz, m_holder->ropelev,
                             m_holder->rohm, m_holder->role);
}

void SettingsProxy::announceMisc()
{
    emit loadMiscSettings(m_holder->mnpae, m_holder->mssoe, m_holder->msatidx);
}

void SettingsProxy::announceUpload()
{
    emit loadUploadSettings(m_holder->uu, m_holder->uauf);
}

void SettingsProxy::announceGroundStation()
{
    emit loadGroundStationSettings(m_holder->gsra);
}

void SettingsProxy::announceReceiver()
{
    // Passes the stored text unchanged, even when it is neither "standard" nor "soft".
    emit loadReceiverSettings(m_holder->rcvd);
}
