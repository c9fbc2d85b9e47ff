#pragma once
// The command line of `tarngnd-cli demod`.

#include "clioptions.h"
#include "sampleformat.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

struct DemodOptions
{
    enum class Form {
        File, // FILE: recognised by its name and contents
        Iq,   // --iq FILE: headerless I/Q, cu8 unless --format says otherwise
        Wav,  // --wav FILE: the sound card's own WAV layout
    };
    Form form = Form::File;
    QString input;
    std::optional<SampleFormat> format;
    double rate = 0; // 0: from the recording
    bool autoDf = false;
    std::optional<int> df;
    SatelliteSelection selectSatellite;
    unsigned long baseFrequencyHz = 0; // of the chosen satellite (TARN-1's when none is chosen)
    QString workDir = QStringLiteral(".");
    QDateTime start; // invalid: from the recording
    ReceiverKind receiver = ReceiverKind::Standard;
};

// Fills options from the arguments after "demod"; an error text for a usage error.
QString parseDemodOptions(const QStringList &arguments, DemodOptions &options);
