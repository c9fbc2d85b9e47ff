#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdio>

// Writes each packet row of the decoder as one JSON object per line, with the keys "timestamp",
// "source", "type", "encoding", "auth", "satellite", "decoded", "readable" and "rssi" in this
// order; the record itself is left out (its bytes are "decoded").
class PacketRowWriter : public QObject
{
    Q_OBJECT
public:
    explicit PacketRowWriter(std::FILE *output, QObject *parent = nullptr);

public slots:
    // Takes the decoder's newPacket.
    void writeRow(const QString &timestamp, const QString &source, const QString &type,
                  const QString &encoding, const QString &authQString,
                  const QString &satelliteString, const QString &decodedQString,
                  const QString &readableQString, const QVariant &packet, int rssi);

private:
    std::FILE *m_output;
};
