#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTextStream>

class PacketDecoder;
class QIODevice;

// Hands the packets of a text stream to the decoder the way the program's own parts do: as a
// receiver with the source "CLI", or as the manual input dialog with the source "MANUAL". The
// packet is the last whitespace-separated field of a line, so a packets-file line works as well as
// a bare hexadecimal string; blank lines are skipped. A line is handed over only once the decoder
// has finished the one before (and its rows have reached this thread), so a sync frame's mode is
// in force for the frame after it, as on the air.
class PacketLineFeeder : public QObject
{
    Q_OBJECT
public:
    enum class Entry { Receiver, ManualInput };

    PacketLineFeeder(QIODevice *input, PacketDecoder *decoder, Entry entry,
                     QObject *parent = nullptr);

public slots:
    // Reads up to the next packet line and hands it over; finished() at the end of the input.
    void feedNext();

signals:
    void decodablePacketReceived(const QDateTime &timestamp, const QString &source,
                                 const QString &packetUpperHexString);
    void finished();

private:
    QTextStream m_input;
    PacketDecoder *m_decoder;
    Entry m_entry;
};
