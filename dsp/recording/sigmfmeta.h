#pragma once
// The fields of a SigMF metadata file that a replay uses: the global datatype and sample rate,
// and the first capture's centre frequency and start time. Other fields and namespaces are
// ignored.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

struct SigmfMeta
{
    QString datatype;
    double sampleRate = 0;
    std::optional<double> frequencyHz;
    QDateTime datetime; // invalid when the capture gives none
};

// False with *error set when the text is not SigMF metadata or lacks the datatype or the rate.
bool parseSigmfMeta(const QByteArray &json, SigmfMeta *meta, QString *error);
