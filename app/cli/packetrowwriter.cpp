/*
 * Turns each row the decoder emits into one flushed JSON line on the given stream.
 */
#include "packetrowwriter.h"

#include "clioptions.h"

#include <utility>

PacketRowWriter::PacketRowWriter(std::FILE *output, QObject *parent)
    : QObject(parent), m_output(output)
{
}

void PacketRowWriter::writeRow(const QString &timestamp, const QString &source, const QString &type,
                               const QString &encoding, const QString &authQString,
                               const QString &satelliteString, const QString &decodedQString,
                               const QString &readableQString, const QVariant &, int rssi)
{
    // The pairs refer to the arguments, valid for this call only, and the array fixes the key
    // order.
    const std::pair<const char *, const QString &> fields[] = {
        {"timestamp", timestamp},
        {"source", source},
        {"type", type},
        {"encoding", encoding},
        {"auth", authQString},
        {"satellite", satelliteString},
        {"decoded", decodedQString},
        {"readable", readableQString},
    };
    QByteArray line = "{";
    for (const auto &[key, value] : fields)
        line += '"' + QByteArray(key) + "\":" + jsonLiteral(value) + ',';
    line += "\"rssi\":" + QByteArray::number(rssi) + "}\n";
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), m_output);
    // Flushed for each row, so a reader of a pipe sees each packet as soon as it is written.
    std::fflush(m_output);
}
