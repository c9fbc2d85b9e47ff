#pragma once
// Recognises an uplink command handed over by the user interface, checks it and turns it into the
// payload that would go up and its one-line description.

#include <QByteArray>
#include <QString>
#include <QVariant>

struct CheckedUplinkCommand
{
    QByteArray payload;  // 22 bytes of a record or 64 of a custom command; empty when refused
    QString description; // see uplinkcommandtext.h; "Custom" for text
    QString refusal;     // why the command was refused ("invalid command", "unknown command",
                         // "invalid command length"); empty when accepted

    bool accepted() const { return refusal.isEmpty(); }
};

// Payload bytes of a custom (text) command: its Latin-1 text padded with zero bytes.
constexpr int customCommandBytes = 64;

// command holds an uplink record of the packet library (a value that converts to one is
// converted; if that conversion fails, the record's defaults are used) or a text.
CheckedUplinkCommand checkUplinkCommand(const QVariant &command);
