#pragma once

#include <QProcess>
#include <QString>

// Two linked pseudo-terminals made by socat, as a serial cable between a device and the program:
// bytes written to one end come out of the other. The ends appear as symbolic links at the two
// paths. Unplugging ends socat, which takes both ends away, as pulling a USB serial adapter does.
class PtyPair
{
public:
    // Waits up to a few seconds for both ends; isPlugged() tells whether they came.
    PtyPair(const QString &devicePath, const QString &userPath);
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isPlugged() const;
    void unplug();

private:
    QProcess m_socat;
    QString m_devicePath;
    QString m_userPath;
};
