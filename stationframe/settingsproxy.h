#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

class SettingsHolder;

// Moves the settings holder to and from the settings store (the user's own, an INI file per user
// on Linux, or an INI file named by the user), group by group. A load can announce each group to
// QML through its own signal.
class SettingsProxy : public QObject
{
    Q_OBJECT
    // Why the last save failed, in words ("Could not write the settings to FILE: the file is
    // read-only"); empty after a save that succeeded.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
public:
    // Opens the store and loads it into the holder (not owned) without announcing anything.
    // storeFile: an INI file to use instead of the user's store (see openSettingsStore).
    explicit SettingsProxy(SettingsHolder *holder, QObject *parent = nullptr,
                           const QString &storeFile = QString());

    // Writes every value; false (with a warning and saveError) when the store could not be
    // written.
    Q_INVOKABLE bool saveSettings();
    Q_INVOKABLE bool loadSettings(bool emits = true);
    QString saveError() const { return m_saveError; }
    // The keys ("Group/key") that the last load found in the store with a value it could not
    // read as the key's type (they took the type's zero).
    QStringList unreadableKeys() const { return m_unreadableKeys; }

signals:
    void loadSoundcardSettings(bool showWaterfallOnStartup);
    void loadSDRSettings(int offset, int PPM, bool autoDFTrack, int DF);
    void loadTrackingSettings(qlonglong satelliteId, QString stationLat, QString stationLong,
                              int stationElev, int minimumElevation);
    void loadRadioSettings(QString COMPort, int baudRate, int offset, QString model,
                           bool shouldRadioTurnOn, bool tarnRadio5VOutSwitchOn, int hamlibModel);
    void loadRotatorSettings(QString COMPort, int baudRate, QString model, bool canDo180Elev,
                             int azStopPoint, bool shouldPark, int parkingAz, int parkingElev,
                             int hamlibModel, QString lineEnding);
    void loadWaterfallSettings(QString deviceName, bool adaptiveColoring, int scalingFactor,
                               int sampleCount);
    void loadMiscSettings(bool newPacketsAtEnd, int saveSettingsOnExit, int satelliteIndex);
    void loadUploadSettings(QString username, int automaticUploadFrequency);
    void loadGroundStationSettings(bool reconnectAutomatically);
    // "standard" or "soft" (receiverkind.h); any other saved text as it is.
    void loadReceiverSettings(QString decision);
    void saveErrorChanged();

private:
    struct Key;
    struct Group;
    static const QList<Group> &groups();

    void announceWaterfall();
    void announceSoundcard();
    void announceTracking();
    void announceSDR();
    void announceRadio();
    void announceRotator();
    void announceMisc();
    void announceUpload();
    void announceGroundStation();
    void announceReceiver();
    // What the store's status and its file say about a failed write.
    static QString storeProblem(const QSettings &store);
    void setSaveError(const QString &error);

    SettingsHolder *m_holder;
    QString m_storeFile;
    QStringList m_unreadableKeys;
    QString m_saveError;
};
