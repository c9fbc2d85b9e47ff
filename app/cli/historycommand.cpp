/*
 * Runs `tarngnd-cli history`. parseOptions checks the arguments and allows exactly one action,
 * plus time bounds for --field only. The query actions open the work folder's history database
 * without rebuilding it, map each open failure to its own message, then print one JSON line per
 * field or per point through writeLine. The rebuild action runs inside runInWorkFolder and
 * rebuilds the database from the folder's log files. Every failure goes through fail, which prints
 * to standard error.
 */
#include "historycommand.h"

#include "clioptions.h"
#include "historydatabase.h"
#include "historyreader.h"
#include "historyrebuild.h"
#include "satellitetable.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

const char historyCommand[] = "history";

struct HistoryOptions
{
    enum class Action { ListFields, Field, Rebuild };
    Action action = Action::ListFields;
    QString workDir = QStringLiteral(".");
    QString satellite;
    QString field;
    std::optional<qint64> sinceMs;
    std::optional<qint64> untilMs;
};

// A time given on the command line, UTC unless it names its offset; nullopt when unreadable.
std::optional<qint64> parseTime(const QString &text)
{
    // Accepts ISO 8601 with or without milliseconds and an optional offset; anything else is
    // invalid.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // A time without an offset comes back as local time and is relabelled as UTC without shifting
    // it, so "2024-05-01T12:00:00" means noon UTC whatever the machine's zone.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

// Fills options; an error text for a usage error.
QString parseOptions(const QStringList &arguments, HistoryOptions &options)
{
    const QCommandLineOption workDir(QStringLiteral("workdir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption satellite(QStringLiteral("satellite"), QString(),
                                       QStringLiteral("NAME"));
    const QCommandLineOption listFields(QStringLiteral("list-fields"));
    const QCommandLineOption field(QStringLiteral("field"), QString(), QStringLiteral("KEY"));
    const QCommandLineOption since(QStringLiteral("since"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption until(QStringLiteral("until"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption rebuild(QStringLiteral("rebuild"));
    QCommandLineParser parser;
    parser.addOptions({workDir, satellite, listFields, field, since, until, rebuild});
    // QCommandLineParser treats the first item as the program name, so the command name is put in
    // front to keep the first real argument from being skipped.
    if (!parser.parse(QStringList{QString::fromLatin1(historyCommand)} + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"")
            .arg(parser.positionalArguments().first());
    // Counts the actions given; for example, --list-fields together with --rebuild makes 2 and is
    // rejected, and giving none makes 0 and is rejected too.
    const int actions =
        int(parser.isSet(listFields)) + int(parser.isSet(field)) + int(parser.isSet(rebuild));
    if (actions != 1)
        return QStringLiteral("give one of --list-fields, --field KEY and --rebuild");
    if ((parser.isSet(since) || parser.isSet(until)) && !parser.isSet(field))
        return QStringLiteral("--since and --until go with --field");

    if (parser.isSet(workDir))
        options.workDir = parser.value(workDir);
    if (parser.isSet(satellite)) {
        options.satellite = parser.value(satellite);
        // A prefix of a known satellite's name is accepted; the name is kept as typed for the
        // reader.
        if (!findSatelliteByPrefix(options.satellite))
            return QStringLiteral("unknown satellite \"%1\" (tarn1, tarnp or hux1)")
                .arg(options.satellite);
    }
    if (parser.isSet(field)) {
        options.action = HistoryOptions::Action::Field;
        options.field = parser.value(field);
    } else if (parser.isSet(rebuild)) {
        options.action = HistoryOptions::Action::Rebuild;
    }
    // Both bounds go through the same steps: each pair links an option to the optional it fills,
    // and an unreadable time stops parsing with that value quoted.
    for (const auto &[option, bound] :
         {std::pair{&since, &options.sinceMs}, std::pair{&until, &options.untilMs}}) {
        if (!parser.isSet(*option))
            continue;
        *bound = parseTime(parser.value(*option));
        if (!*bound)
            return QStringLiteral("cannot read the time \"%1\" (ISO 8601, for example "
                                  "2024-05-01T12:00:00Z)")
                .arg(parser.value(*option));
    }
    return {};
}

void writeLine(const QByteArray &line)
{
    // The bytes are written as they are, so lines built by jsonLiteral reach standard output
    // without re-encoding.
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

int fail(const QString &message)
{
    QTextStream(stderr) << "tarngnd-cli " << historyCommand << ": " << message << '\n';
    return exitInputUnreadable;
}

int listFields(HistoryDatabase &database, const HistoryOptions &options)
{
    QString error;
    const QVector<HistoryReader::FieldCount> fields =
        HistoryReader(database).fieldCounts(options.satellite, &error);
    if (!error.isEmpty())
        return fail(error);
    for (const HistoryReader::FieldCount &field : fields)
        writeLine("{\"key\":" + jsonLiteral(field.key) + ",\"unit\":" + jsonLiteral(field.unit) +
                  ",\"count\":" + QByteArray::number(field.count) + "}\n");
    return 0;
}

int listPoints(HistoryDatabase &database, const HistoryOptions &options)
{
    const HistoryReader reader(database);
    // The field is checked first so an unknown key gets its own message instead of an empty
    // output.
    if (!reader.hasField(options.field))
        return fail(QStringLiteral("unknown field \"%1\" (--list-fields shows those with values)")
                        .arg(options.field));
    QString error;
    const bool read = reader.forEachPoint(
        options.field, {options.satellite, options.sinceMs, options.untilMs},
        [](qint64 timeMs, double value) {
            const QString time =
                QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC).toString(Qt::ISODate);
            writeLine("{\"time\":" + jsonLiteral(time) + ",\"value\":" + jsonLiteral(value) +
                      "}\n");
        },
        &error);
    // Points already printed are flushed before the return, and before any error message on
    // standard error.
    std::fflush(stdout);
    return read ? 0 : fail(error);
}

int query(const HistoryOptions &options)
{
    const QString path = QDir(options.workDir).absoluteFilePath(HistoryDatabase::fileName());
    HistoryDatabase database(path);
    // Only Open carries on; every other state ends here with its own message, and corrupt or
    // failed databases point to --rebuild.
    switch (database.open(false)) {
    case HistoryDatabase::State::Open:
        break;
    case HistoryDatabase::State::Missing:
        return fail(QStringLiteral("no telemetry history in %1").arg(options.workDir));
    case HistoryDatabase::State::Newer:
        return fail(QStringLiteral("%1 was written by a later version (%2)")
                        .arg(path, database.errorText()));
    case HistoryDatabase::State::Corrupt:
    case HistoryDatabase::State::Failed:
        return fail(QStringLiteral("cannot read %1: %2 (--rebuild makes it anew from the packets "
                                   "files)")
                        .arg(path, database.errorText()));
    }
    // Parsing allows only Field besides ListFields on this path, so anything else lists points.
    return options.action == HistoryOptions::Action::ListFields ? listFields(database, options)
                                                                : listPoints(database, options);
}

int rebuild(const HistoryOptions &options)
{
    int status = 0;
    // The lambda reports its own failure through status, captured by reference; a failure to use
    // the work folder comes back as folderStatus.
    const int folderStatus =
        runInWorkFolder(historyCommand, options.workDir, [&](const WorkFolders &folders) {
            QString error;
            const qint64 packets = rebuildHistory(folders.logs, HistoryDatabase::inWorkFolder(),
                                                  QDateTime::currentDateTimeUtc(), &error);
            // A negative count from rebuildHistory means failure, with the reason in error.
            if (packets < 0) {
                status = fail(QStringLiteral("the rebuild failed: %1").arg(error));
                return;
            }
            QTextStream(stdout) << "tarngnd-cli history: rebuilt the telemetry history from "
                                << packets << " packets\n";
        });
    // A work-folder failure takes precedence over the rebuild's own status.
    return folderStatus != 0 ? folderStatus : status;
}

} // namespace

const char *historyUsageText()
{
    return "  history --workdir DIR [--satellite tarn1|tarnp|hux1] --list-fields\n"
           "               one JSON line per field of the telemetry history that has values:\n"
           "               \"key\", \"unit\", \"count\"\n"
           "  history --workdir DIR [--satellite tarn1|tarnp|hux1] --field KEY\n"
           "          [--since ISO8601] [--until ISO8601]\n"
           "               one JSON line per value of the field, oldest first: \"time\" (the\n"
           "               reception time, ISO 8601 UTC) and \"value\" (in the field's unit);\n"
           "               times without an offset are UTC, both bounds are inclusive\n"
           "  history --workdir DIR --rebuild\n"
           "               rebuilds the telemetry history from the packets files under\n"
           "               DIR/logs and says how many packets it took\n";
}

int runHistoryCommand(const QStringList &arguments)
{
    HistoryOptions options;
    const QString usageError = parseOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError(historyCommand, usageError, historyUsageText());
    // Rebuild writes the database through the work folder; every other action only reads an
    // existing one.
    return options.action == HistoryOptions::Action::Rebuild ? rebuild(options) : query(options);
}
