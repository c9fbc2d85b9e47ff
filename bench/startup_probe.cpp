// Runs the program as usual and reports, on standard output, when its first frame was shown
// (wall clock, ns since the epoch) and its resident memory one second later; then saves a
// screenshot of the window to the path given as the last argument and quits.

#include "program.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString screenshot = argc > 1 ? QString::fromLocal8Bit(argv[argc - 1]) : QString();
    return runProgram(argc, argv, [screenshot](QQuickWindow *window) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window, &QQuickWindow::frameSwapped, [=] {
            QObject::disconnect(*connection);
            std::printf("first-frame-epoch-ns %lld\n",
                        QDateTime::currentMSecsSinceEpoch() * 1000000LL);
            QTimer::singleShot(1000, window, [=] {
                std::printf("resident-kib %ld\n", residentKiB());
                if (!screenshot.isEmpty())
                    window->screen()->grabWindow(window->winId()).save(screenshot);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
    });
}
