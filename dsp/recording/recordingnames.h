#pragma once
// What the file names of common station tools tell about a recording:
//   SDR++   ..._137100000Hz_14-05-23_12-03-2024.wav   (local time hh-mm-ss, then dd-MM-yyyy)
//   SDR#    SDRSharp_20240312_140523Z_137100000Hz_IQ.wav (UTC)
//   gqrx    gqrx_20240312_140523_137100000_2000000_fc.raw (UTC; 32-bit float I/Q)

#include <QDateTime>
#include <QString>

#include <optional>

struct NameHints
{
    QString tool; // empty when no pattern matched
    std::optional<double> centreFrequencyHz;
    QDateTime start; // UTC
    std::optional<double> sampleRate;
    bool rawFloatIq = false; // the name says the file holds headerless cf32 samples
};

NameHints hintsFromFileName(const QString &fileName);
