/*
 * Reads a SigMF metadata text with Qt's JSON parser into SigmfMeta. It fails only when the
 * document is not an object, or lacks a datatype or a positive sample rate. The frequency and
 * start time come from the first element of captures; they stay unset or invalid when absent or of
 * another type.
 */
#include "sigmfmeta.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

bool parseSigmfMeta(const QByteArray &json, SigmfMeta *meta, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        *error =
            QStringLiteral("the metadata is not a JSON object (%1)").arg(parseError.errorString());
        return false;
    }
    const QJsonObject global = document.object().value(QStringLiteral("global")).toObject();
    meta->datatype = global.value(QStringLiteral("core:datatype")).toString();
    if (meta->datatype.isEmpty()) {
        *error = QStringLiteral("the metadata gives no core:datatype");
        return false;
    }
    meta->sampleRate = global.value(QStringLiteral("core:sample_rate")).toDouble();
    // Written as a negated comparison so that a missing or non-numeric rate, which reads as 0,
    // also fails.
    if (!(meta->sampleRate > 0)) {
        *error = QStringLiteral("the metadata gives no core:sample_rate");
        return false;
    }
    const QJsonObject capture =
        document.object().value(QStringLiteral("captures")).toArray().first().toObject();
    const QJsonValue frequency = capture.value(QStringLiteral("core:frequency"));
    // Only a JSON number sets the frequency; a string or null leaves it unset.
    if (frequency.isDouble())
        meta->frequencyHz = frequency.toDouble();
    // An unparsable or absent datetime gives an invalid QDateTime.
    meta->datetime =
        QDateTime::fromString(capture.value(QStringLiteral("core:datetime")).toString(),
                              Qt::ISODateWithMs)
            .toUTC();
    return true;
}
