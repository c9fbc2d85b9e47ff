#include "packetlinefeeder.h"

#include "packetdecoder.h"

#include <QRegularExpression>

PacketLineFeeder::PacketLineFeeder(QIODevice *input, PacketDecoder *decoder, Entry entry,
                                   QObject *parent)
    : QObject(parent), m_input(input), m_decoder(decoder), m_entry(entry)
{
    connect(this, &PacketLineFeeder::decodablePacketReceived, m_decoder,
            &PacketDecoder::decodablePacketReceived);
}

void PacketLineFeeder::feedNext()
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QString line;
    do {
        if (!m_input.readLineInto(&line)) {
            emit finished();
            return;
        }
        line = line.trimmed();
    } while (line.isEmpty());
    const QString packet = line.split(whitespace).constLast();

    if (m_entry == Entry::ManualInput)
        m_decoder->manualPacketInput(QStringLiteral("MANUAL"), packet);
    else
        emit decodablePacketReceived(QDateTime::currentDateTimeUtc(), QStringLiteral("CLI"),
                                     packet);

    // Queued behind the packet: runs in the decoder's thread once the packet is done, and the rows
    // it emitted are already queued to this thread ahead of the next call.
    QMetaObject::invokeMethod(
        m_decoder,
        [this] {
            QMetaObject::invokeMethod(this, &PacketLineFeeder::feedNext, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
