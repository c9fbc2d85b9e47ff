/*
 * Implements the upload subcommand. parseOptions reads the flags into UploadOptions.
 * runUploadCommand then loads any extra CA certificates and the password, and only after that
 * enters the work folder. There, upload() builds an UploadController, starts an UploadRun and runs
 * the Qt event loop until the run's finished signal ends it. A usage error, an unreadable
 * certificate file or a missing password each return before any network work.
 */
#include "uploadcommand.h"

#include "clioptions.h"
#include "passwordsource.h"
#include "uploadrun.h"
#include "uploadsetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// apiBase starts at the default server, and workDir at the folder the tool was started in.
struct UploadOptions
{
    QUrl apiBase = defaultUploadApiBase();
    QString username;
    QString passwordFile;
    QString caCertificate;
    QString workDir = QStringLiteral(".");
};

// Fills options; an error text for a usage error.
QString parseOptions(const QStringList &arguments, UploadOptions &options)
{
    const QCommandLineOption api(QStringLiteral("api"), QString(), QStringLiteral("URL"));
    const QCommandLineOption user(QStringLiteral("user"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"), QString(),
                                          QStringLiteral("FILE"));
    const QCommandLineOption caCert(QStringLiteral("ca-cert"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption workDir(QStringLiteral("workdir"), QString(), QStringLiteral("DIR"));
    QCommandLineParser parser;
    parser.addOptions({api, user, passwordFile, caCert, workDir});
    // A program name is put first because QCommandLineParser treats the first argument as the
    // application name.
    if (!parser.parse(QStringList{QStringLiteral("upload")} + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"")
            .arg(parser.positionalArguments().first());
    // A name of only spaces counts as missing, and the stored name is trimmed.
    if (!parser.isSet(user) || parser.value(user).trimmed().isEmpty())
        return QStringLiteral("--user NAME is required");
    options.username = parser.value(user).trimmed();
    if (parser.isSet(api)) {
        // Only a given --api is checked; otherwise the default is kept.
        const QString error = uploadApiFromOption(parser.value(api), &options.apiBase);
        if (!error.isEmpty())
            return error;
    }
    options.passwordFile = parser.value(passwordFile);
    options.caCertificate = parser.value(caCert);
    if (parser.isSet(workDir))
        options.workDir = parser.value(workDir);
    return {};
}

int upload(const WorkFolders &folders, const UploadOptions &options,
           const UploadNetworkSettings &network, const QString &password)
{
    // uploader is declared before run, so run is destroyed first and never outlives the controller
    // it was given.
    const std::unique_ptr<UploadController> uploader =
        createUploadController(folders, network, options.apiBase);
    UploadRun run(uploader.get());
    // Queued, so exit takes effect inside exec even if finished is emitted during start. The run's
    // value becomes exec's result.
    QObject::connect(&run, &UploadRun::finished, QCoreApplication::instance(),
                     &QCoreApplication::exit, Qt::QueuedConnection);
    run.start(options.username, password);
    return QCoreApplication::exec();
}

} // namespace

QString uploadUsageText()
{
    return QStringLiteral(
               "  upload [--api URL] --user NAME [--password-file FILE] [--ca-cert FILE]\n"
               "         [--workdir DIR]\n"
               "               merge the upload queue files left in DIR/pending_uploads (by the\n"
               "               program, decode or demod), log in to the community server as NAME\n"
               "               and upload the queued packets in batches of 20 until none is left,\n"
               "               printing \"Pending packets: N\" on standard error. The password is\n"
               "               the first line of FILE, else the environment variable\n"
               "               TARNGND_PASSWORD, else typed on the terminal (not echoed); never\n"
               "               an argument. --api defaults to %1;\n"
               "               --ca-cert trusts the CA certificates in FILE (PEM) besides the\n"
               "               system's. Exits 0 when the queue is empty, 1 on invalid\n"
               "               credentials, a server that is down, a time-out or a TLS failure,\n"
               "               the queue kept on disk.\n")
        .arg(defaultUploadApiBase().toString());
}

int runUploadCommand(const QStringList &arguments)
{
    UploadOptions options;
    const QString usageError = parseOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError("upload", usageError, uploadUsageText().toUtf8().constData());

    // Files are named relative to the folder the tool was started in.
    UploadNetworkSettings network;
    // A file that yields no certificate at all is reported as unreadable input, with the reader's
    // error text.
    if (!options.caCertificate.isEmpty()) {
        QString error;
        network.extraCaCertificates = readCaCertificates({options.caCertificate}, &error);
        if (network.extraCaCertificates.isEmpty())
            return reportUnreadableInput("upload", options.caCertificate, error);
    }
    QString password;
    QString error;
    // The prompt names the user and the API host, as in "Password for NAME at host: ".
    if (!readPassword(
            options.passwordFile,
            QStringLiteral("Password for %1 at %2: ").arg(options.username, options.apiBase.host()),
            &password, &error)) {
        QTextStream(stderr) << "tarngnd-cli upload: " << error << '\n';
        return exitInputUnreadable;
    }
    // status changes only if the folder callback runs. A nonzero status from the folder step wins
    // over it.
    int status = 0;
    const int folderStatus =
        runInWorkFolder("upload", options.workDir, [&](const WorkFolders &folders) {
            status = upload(folders, options, network, password);
        });
    return folderStatus != 0 ? folderStatus : status;
}
