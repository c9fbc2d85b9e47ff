// Runs the program and measures its user interface on standard output, then quits:
//   switch <what> <first|later> <ms>   time from a tab or status-view change to the frame that
//                                      shows it (later: the median of the following changes)
//   packets <count> rss-kib <KiB>      resident memory as packets are fed to the decoder's manual
//                                      input, as fast as the decoder and the table take them
//   feed-seconds <s>                   how long the packets took
// The tour's packets of TARN-P, each with a signature of its own.

#include "program.h"
#include "residentmemory.h"
#include "tourpackets.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int packetCount = 36000; // an hour at ten packets a second
constexpr int batch = 100;
constexpr int rounds = 5;

// Runs the event loop until done() holds or timeoutMs pass.
bool runUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class Probe
{
public:
    explicit Probe(QQuickWindow *window) : m_window(window)
    {
        QQmlContext *context = qmlEngine(window)->rootContext();
        m_decoder = context->contextProperty(QStringLiteral("packetDecoder")).value<QObject *>();
        m_table = context->contextProperty(QStringLiteral("packetTableModel"))
                      .value<QAbstractItemModel *>();
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; });
    }

    bool run()
    {
        if (!runUntil([this] { return m_frames > 0; }))
            return false;
        measureSwitches();
        return feed();
    }

private:
    QObject *find(const char *name) { return m_window->findChild<QObject *>(QLatin1String(name)); }

    // Milliseconds from the change to the next frame shown.
    double timeToFrame(const std::function<void()> &change)
    {
        const int framesBefore = m_frames;
        QElapsedTimer clock;
        clock.start();
        change();
        m_window->update();
        runUntil([&] { return m_frames > framesBefore; });
        return double(clock.nsecsElapsed()) / 1e6;
    }

    static void report(const char *what, std::vector<double> times)
    {
        std::printf("switch %s first %.1f\n", what, times.front());
        times.erase(times.begin());
        std::sort(times.begin(), times.end());
        std::printf("switch %s later %.1f\n", what, times[times.size() / 2]);
    }

    void measureSwitches()
    {
        QObject *tabs = find("tabBar");
        std::vector<double> toPackets, toStatus, toSettings, views;
        for (int round = 0; round < rounds; ++round) {
            toPackets.push_back(timeToFrame([=] { tabs->setProperty("currentIndex", 1); }));
            toStatus.push_back(timeToFrame([=] { tabs->setProperty("currentIndex", 2); }));
            auto *page = find("statusPageLoader")->property("item").value<QObject *>();
            for (const char *button :
                 {"comButton", "pcuButton", "tidButton", "solarButton", "obcButton"}) {
                QObject *target = page->findChild<QObject *>(QLatin1String(button));
                views.push_back(timeToFrame([=] { target->setProperty("checked", true); }));
            }
            toSettings.push_back(timeToFrame([=] { tabs->setProperty("currentIndex", 0); }));
        }
        report("tab-packets", toPackets);
        report("tab-status", toStatus);
        report("tab-settings", toSettings);
        report("status-view", views);
        std::fflush(stdout);
    }

    // Feeds the packets in batches, each once the table has taken the one before; the Packets
    // tab shows them as they come.
    bool feed()
    {
        constexpr int tarnP = 1;
        QMetaObject::invokeMethod(find("settingsPage"), "selectSatellite", Q_ARG(QVariant, tarnP));
        find("tabBar")->setProperty("currentIndex", 1);
        const QStringList kinds = tourPackets(tarnP);
        int added = 0;
        QObject::connect(m_table, &QAbstractItemModel::rowsInserted, m_window, [&] { ++added; });
        std::printf("packets 0 rss-kib %.0f\n", residentKiB());
        QElapsedTimer clock;
        clock.start();
        for (int sent = 0; sent < packetCount;) {
            for (int i = 0; i < batch; ++i, ++sent) {
                QString packet = kinds[sent % kinds.size()];
                packet.replace(packet.size() - 8, 8,
                               QString::number(sent, 16).rightJustified(8, '0').toUpper());
                QMetaObject::invokeMethod(m_decoder, "manualPacketInput",
                                          Q_ARG(QString, QStringLiteral("MANUAL")),
                                          Q_ARG(QString, packet));
            }
            if (!runUntil([&] { return added >= sent; })) {
                std::fprintf(stderr, "the table took %d of %d packets\n", added, sent);
                return false;
            }
            if (sent % 3600 == 0) {
                std::printf("packets %d rss-kib %.0f\n", sent, residentKiB());
                std::fflush(stdout);
            }
        }
        std::printf("feed-seconds %.1f\n", double(clock.elapsed()) / 1000);
        return true;
    }

    QQuickWindow *m_window;
    QObject *m_decoder = nullptr;
    QAbstractItemModel *m_table = nullptr;
    int m_frames = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    return runProgram(argc, argv, [](QQuickWindow *window) {
        QTimer::singleShot(0, window, [window] {
            Probe probe(window);
            QCoreApplication::exit(probe.run() ? 0 : 1);
        });
    });
}
