/*
 * Parses the demod command line into DemodOptions in two stages. The first stage picks exactly one
 * recording form (bare FILE, --iq or --wav) and checks the options specific to that form. The
 * second stage, shared by all forms, reads the frequency correction, rate, satellite, folder,
 * receiver and start time. Defaults that depend on the form, such as cu8 and the SDR rate for
 * --iq, are filled in last, so options given explicitly win.
 */
#include "demodoptions.h"

#include "fskdemod.h"
#include "satellitetable.h"

#include <QCommandLineParser>

#include <cmath>

namespace {

// The options that do not depend on the form.
QString parseCommonOptions(const QCommandLineParser &parser, DemodOptions &options)
{
    // "auto" fails toInt, so it is tested by its text. For example, "-3000" sets df to -3000,
    // "auto" sets only autoDf, and a value beyond the range named in the message is rejected.
    if (parser.isSet(QStringLiteral("df"))) {
        const QString value = parser.value(QStringLiteral("df"));
        bool ok = false;
        const int df = value.toInt(&ok);
        if (value == QLatin1String("auto"))
            options.autoDf = true;
        else if (!ok || std::abs(df) > FSK_SDR_SAMPLE_RATE / 2)
            return QStringLiteral("--df takes whole hertz within +-125000 or auto, not \"%1\"")
                .arg(value);
        else
            options.df = df;
    }
    if (parser.isSet(QStringLiteral("rate"))) {
        bool ok = false;
        // The !(rate > 0) test also rejects NaN; "0", "-5" and "inf" all fail.
        options.rate = parser.value(QStringLiteral("rate")).toDouble(&ok);
        if (!ok || !(options.rate > 0) || !std::isfinite(options.rate))
            return QStringLiteral("--rate takes samples per second, not \"%1\"")
                .arg(parser.value(QStringLiteral("rate")));
    }
    // Without --satellite, the TARN-1 frequency is still used as the target for --df auto.
    options.baseFrequencyHz = tarn1BaseFrequencyHz;
    if (parser.isSet(QStringLiteral("satellite"))) {
        const QString name = parser.value(QStringLiteral("satellite"));
        const QString error = satelliteFromOption(name, &options.selectSatellite);
        if (!error.isEmpty())
            return error;
        // The lookup cannot fail here, because satelliteFromOption just accepted the same name.
        options.baseFrequencyHz = findSatelliteByPrefix(name)->baseFrequencyHz;
    }
    if (parser.isSet(QStringLiteral("workdir")))
        options.workDir = parser.value(QStringLiteral("workdir"));
    if (parser.isSet(QStringLiteral("receiver"))) {
        const QString error =
            receiverFromOption(parser.value(QStringLiteral("receiver")), &options.receiver);
        if (!error.isEmpty())
            return error;
    }
    if (parser.isSet(QStringLiteral("start"))) {
        options.start =
            QDateTime::fromString(parser.value(QStringLiteral("start")), Qt::ISODateWithMs);
        if (!options.start.isValid())
            return QStringLiteral("--start takes an ISO 8601 time, not \"%1\"")
                .arg(parser.value(QStringLiteral("start")));
        // The instant is kept, and only its representation moves to UTC.
        options.start = options.start.toUTC();
    }
    return {};
}

} // namespace

QString parseDemodOptions(const QStringList &arguments, DemodOptions &options)
{
    QCommandLineParser parser;
    // Every option takes a value, including --iq and --wav, whose value is the recording's file
    // name.
    for (const char *name :
         {"iq", "wav", "format", "df", "rate", "satellite", "workdir", "start", "receiver"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("VALUE")));
    // "demod" stands in the program-name slot that the parser skips.
    if (!parser.parse(QStringList{QStringLiteral("demod")} + arguments))
        return parser.errorText();
    const QStringList files = parser.positionalArguments();
    const bool iq = parser.isSet(QStringLiteral("iq"));
    const bool wav = parser.isSet(QStringLiteral("wav"));
    if (files.size() > 1)
        return QStringLiteral("unexpected argument \"%1\"").arg(files[1]);
    // Exactly one of the three forms must be given. For example, "--iq a.raw b.raw" passes the
    // check above but counts 2 here and is refused.
    if (int(iq) + int(wav) + int(!files.isEmpty()) != 1)
        return QStringLiteral("give one recording (FILE, --iq FILE or --wav FILE)");
    options.form = iq    ? DemodOptions::Form::Iq
                   : wav ? DemodOptions::Form::Wav
                         : DemodOptions::Form::File;
    options.input = iq    ? parser.value(QStringLiteral("iq"))
                    : wav ? parser.value(QStringLiteral("wav"))
                          : files.first();

    const bool formatSet = parser.isSet(QStringLiteral("format"));
    // Only --wav refuses these options; a bare FILE accepts all three.
    if (wav &&
        (formatSet || parser.isSet(QStringLiteral("df")) || parser.isSet(QStringLiteral("rate"))))
        return QStringLiteral("--format, --rate and --df apply to --iq recordings only");
    if (formatSet) {
        const QString name = parser.value(QStringLiteral("format"));
        options.format = sampleFormatFromOption(name);
        // A format is valid when sampleFormatFromOption recognises it, but with --iq only cu8 and
        // cf32 are allowed.
        if (!options.format ||
            (iq && name != QLatin1String("cu8") && name != QLatin1String("cf32")))
            return iq ? QStringLiteral("unknown format \"%1\" (cu8 or cf32)").arg(name)
                      : QStringLiteral("unknown format \"%1\" (cu8, cs8, cs16 or cf32)").arg(name);
    }
    if (iq && !options.format)
        options.format = SampleFormat::Cu8;
    const QString error = parseCommonOptions(parser, options);
    if (!error.isEmpty())
        return error;
    // A rate of 0 means --rate was not given, since parseCommonOptions refuses non-positive
    // values. This runs after that function so that an explicit --rate is kept.
    if (iq && options.rate == 0)
        options.rate = FSK_SDR_SAMPLE_RATE;
    return {};
}
