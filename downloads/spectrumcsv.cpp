/*
 * Writes a spectrum measurement as text through QSaveFile, so the file at path is replaced only
 * when commit() succeeds; a failed write leaves any earlier file in place.
 */
#include "spectrumcsv.h"

#include <QDateTime>
#include <QDebug>
#include <QSaveFile>

namespace {

// Lines are gathered and written in pieces of about this size.
constexpr int chunkBytes = 64 * 1024;

} // namespace

bool writeSpectrumCsv(const QString &path, const SpectrumMeasurement &measurement)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Could not open spectrum log file (" + path + ") for writing";
        return false;
    }
    QByteArray text = "Timestamp;" +
                      QDateTime::fromSecsSinceEpoch(measurement.timestamp, Qt::UTC)
                          .toString(Qt::ISODate)
                          .toLatin1() +
                      "\nID;" + QByteArray::number(measurement.measurementId) + "\nRBW;" +
                      QByteArray::number(measurement.rbw) + "\nFrequency;Amplitude";
    // The text is written out whenever it reaches chunkBytes, so memory stays near one chunk
    // however many points there are.
    text.reserve(chunkBytes + 64);
    for (const SpectrumPoint &point : measurement.points) {
        text += '\n';
        text += QByteArray::number(point.frequencyHz);
        text += ';';
        text += QByteArray::number(point.amplitudeDbm);
        if (text.size() >= chunkBytes) {
            file.write(text);
            text.clear();
        }
    }
    // The final newline ends the last point line, or the header line when there are no points.
    text += '\n';
    file.write(text);
    // Errors from the earlier write() calls surface here, as commit() then fails and leaves the
    // target untouched.
    if (!file.commit()) {
        qWarning().noquote() << "Could not write spectrum log file (" + path + "):"
                             << file.errorString();
        return false;
    }
    return true;
}
