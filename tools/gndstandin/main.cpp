// tarngnd-gndstandin: a stand-in ground-station server that plays a file of packet lines to one
// client and prints the lines the client sends.

#include "gndstandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

const char usage[] =
    "Stands in for a ground-station server. Waits for one client, sends it the lines of FILE\n"
    "('-' for standard input; blank lines and lines starting with '#' are skipped), then closes\n"
    "the connection and exits. A line holds a packet in upper-case hexadecimal, optionally\n"
    "followed by fields as a server sends them; it goes out once the client has announced the\n"
    "packet's length (\"iNNNN\"), or after the wait. Prints \"listening on PORT\", then each line\n"
    "the client sends as \"client: LINE\".";

// Skipped lines take no sequence number. With rssi set, a bare packet line gets the fields
// appended: .arg(line, rssi) fills %1 and %2, then .arg(++sequence) fills %3. For example,
// "C0FFEE" with rssi -95 becomes "C0FFEE RSSI -95 FREQ 437345000 FEC ok SEQ 1".
QStringList readLines(QFile &file, const QString &rssi)
{
    QStringList lines;
    // sequence counts only the lines given fields, starting from 1; a line that already has a
    // space is kept as it is.
    int sequence = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A server reports the signal strength among eight fields after the packet.
        if (!rssi.isEmpty() && !line.contains(QLatin1Char(' ')))
            lines << QStringLiteral("%1 RSSI %2 FREQ 437345000 FEC ok SEQ %3")
                         .arg(line, rssi)
                         .arg(++sequence);
        else
            lines << line;
    }
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(usage));
    parser.addHelpOption();
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("Address to listen on (127.0.0.1)."),
                                          QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (1111; 0: any free)."),
                                        QStringLiteral("N"), QStringLiteral("1111"));
    const QCommandLineOption rssiOption(
        QStringLiteral("rssi"), QStringLiteral("Send DBM as the signal strength of every packet."),
        QStringLiteral("DBM"));
    const QCommandLineOption waitOption(
        QStringLiteral("wait-ms"),
        QStringLiteral("How long a packet waits for the client to announce its length (3000)."),
        QStringLiteral("MS"), QStringLiteral("3000"));
    const QCommandLineOption keepOpenOption(
        QStringLiteral("keep-open"),
        QStringLiteral("After the last line, wait for the client to close the connection."));
    parser.addOptions({listenOption, portOption, rssiOption, waitOption, keepOpenOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The lines to send."));
    parser.process(application);

    QTextStream err(stderr);
    bool portOk = false;
    bool waitOk = false;
    // Port 0 is allowed and means any free port; toUInt rejects negative numbers and text, and the
    // bound check rejects values above 65535.
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int waitMs = parser.value(waitOption).toInt(&waitOk);
    bool rssiOk = true;
    // DBM is only checked to be an integer; readLines inserts the text exactly as given.
    if (parser.isSet(rssiOption))
        parser.value(rssiOption).toInt(&rssiOk);
    // Usage errors exit with 2 after printing the help text to standard error; the file and listen
    // failures below exit with 1.
    if (parser.positionalArguments().size() != 1 || !portOk || port > 65535 || !waitOk ||
        waitMs < 0 || !rssiOk) {
        err << parser.helpText();
        return 2;
    }

    QFile file;
    const QString path = parser.positionalArguments().first();
    bool opened = false;
    // "-" reads standard input through the same QFile object.
    if (path == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        err << "tarngnd-gndstandin: cannot read " << path << ": " << file.errorString() << '\n';
        return 1;
    }
    // The whole file is read before listening, so each client is played the lines from memory.
    const QStringList lines = readLines(file, parser.value(rssiOption));

    GndStandIn server;
    if (!server.listen(QHostAddress(parser.value(listenOption)), static_cast<quint16>(port))) {
        err << "tarngnd-gndstandin: cannot listen: " << server.errorString() << '\n';
        return 1;
    }
    // Flushed at once, so a process reading this output through a pipe gets the port without
    // waiting for the buffer to fill.
    std::printf("listening on %u\n", server.port());
    std::fflush(stdout);

    // Each client accepted starts the playlist again from its first line.
    QObject::connect(&server, &GndStandIn::clientConnected, &server,
                     [&] { server.play(lines, waitMs); });
    QObject::connect(&server, &GndStandIn::clientLine, &server, [](const QString &line) {
        std::printf("client: %s\n", qPrintable(line));
        std::fflush(stdout);
    });
    // The byte count printed is half the length of the first field, which is the held packet's
    // size.
    QObject::connect(&server, &GndStandIn::waitedInVain, &server, [&err](const QString &line) {
        err << "tarngnd-gndstandin: the client did not announce the length of "
            << line.section(QLatin1Char(' '), 0, 0).size() / 2 << " bytes; sent anyway\n";
        err.flush();
    });
    // Without keep-open, the end of the playlist closes the connection once pending bytes are
    // written.
    if (!parser.isSet(keepOpenOption))
        QObject::connect(&server, &GndStandIn::played, &server, &GndStandIn::closeClient);
    // The first disconnect ends the program; the connection is queued so quit runs from the event
    // loop after the disconnect handlers return.
    QObject::connect(&server, &GndStandIn::clientDisconnected, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
