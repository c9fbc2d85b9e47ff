#pragma once
// The uplink commands waiting to go up, earliest send time first, each with how many more times
// it is to be sent, and the uplink serial that numbers them as they are taken. One display line
// per entry ("Ping (x2) @ASAP").

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct UplinkCommand
{
    QDateTime sendTime; // earliest time it may go
    QString description;
    QByteArray payload; // 22 bytes of a record or 64 of a custom command
    int repeat = 1;     // how many more times it is to be sent
};

// A command taken from the queue to be sent, with the serial it goes up under.
struct DueUplinkCommand
{
    QString description;
    QByteArray payload;
    quint16 serial = 0;
};

class UplinkCommandQueue
{
public:
    // Adds a command to be sent repeat times (nothing for 0), after the entries due at the same
    // time or earlier. Its line shows sendTime when that is later than now, else "ASAP".
    void add(int repeat, const QByteArray &payload, const QString &description,
             const QDateTime &sendTime, const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The first command once its time has come. Repeats of one command, and consecutive equal
    // commands, share a serial; a different command takes the next one (modulo 65536).
    std::optional<DueUplinkCommand> takeDue(const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Empties the queue; the serial stays.
    void clear();
    // The next command taken gets serial + 1.
    void setSerial(quint16 serial);
    bool isEmpty() const { return entries.empty(); }

    const QStringList &displayLines() const { return lines; }
    quint16 serial() const { return uplinkSerial; }

private:
    static QString line(const QString &description, int repeat, const QString &when);

    quint16 uplinkSerial = 0;
    QString lastDescription;
    QStringList lines; // line i describes entries[i]
    std::vector<UplinkCommand> entries;
};
