// Fuzz entry for the settings store as the program reads it at start: the input is the store's
// file (an INI file per user), loaded into the settings holder and announced group by group,
// with the keys other objects read at start.

#include "cataloguedownload.h"
#include "fuzzinput.h"
#include "settingsholder.h"
#include "settingsproxy.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    static const bool pathSet = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           fuzzPath(QStringLiteral("config")));
        return true;
    }();
    static_cast<void>(pathSet);
    // A file of a new name each time: Qt keeps the files it has read, and would not notice one
    // rewritten within the same moment at the same size.
    static int run = 0;
    QCoreApplication::setApplicationName(QStringLiteral("fuzz%1").arg(run++));
    const QString store = QSettings().fileName();
    if (!fuzzWriteFile(store, FuzzInput(data, size).rest()))
        fuzzPropertyBroken("cannot write the settings file");
    {
        SettingsHolder holder;
        SettingsProxy proxy(&holder);
        proxy.loadSettings(true);
        catalogueUrlSetting(QSettings());
    }
    QFile::remove(store);
    return 0;
}
