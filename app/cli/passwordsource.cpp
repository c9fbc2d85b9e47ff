/*
 * Finds the upload password in a file, the environment or the terminal, in that order. The first
 * source present wins even when its line is empty.
 */
#include "passwordsource.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString firstLine(const QByteArray &bytes)
{
    // Only the first line counts: with no newline the whole text is the line, and a trailing
    // carriage return from a CRLF file is dropped.
    const int end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

// One line from the controlling terminal, typed without echo; false without a terminal.
bool readFromTerminal(const QString &prompt, QString *password)
{
    // /dev/tty reaches the terminal even when standard input is redirected, and O_NOCTTY keeps it
    // from becoming the controlling terminal.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return false;
    termios saved{};
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the Enter key, so later output starts on a new line.
        silent.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &silent);
        const QByteArray text = prompt.toLocal8Bit();
        if (::write(tty, text.constData(), static_cast<size_t>(text.size())) < 0)
            std::perror("tarngnd-cli upload: terminal");
    }
    QByteArray line;
    char c = 0;
    while (isTerminal && ::read(tty, &c, 1) == 1 && c != '\n')
        line += c;
    if (isTerminal)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    *password = firstLine(line);
    return isTerminal;
}

} // namespace

bool readPassword(const QString &passwordFile, const QString &prompt, QString *password,
                  QString *error)
{
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(passwordFile, file.errorString());
            return false;
        }
        *password = firstLine(file.readAll());
        return true;
    }
    if (qEnvironmentVariableIsSet("TARNGND_PASSWORD")) {
        *password = qEnvironmentVariable("TARNGND_PASSWORD");
        return true;
    }
    if (readFromTerminal(prompt, password))
        return true;
    *error = QStringLiteral("no password: give --password-file FILE or TARNGND_PASSWORD, or run "
                            "it on a terminal");
    return false;
}
