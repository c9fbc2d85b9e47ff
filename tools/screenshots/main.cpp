// Runs the program and photographs every page of every satellite:
//   tarngnd-screenshots OUTDIR light|dark 800x600|maximised
// For each satellite it feeds the tour's packets to the decoder's manual input and saves
// <satellite>-settings.png, <satellite>-packets.png (the onboard packet selected, its detail pane
// open) and <satellite>-status-<view>.png for each status view; then it quits.

#include "program.h"
#include "tourpackets.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// What the command line chose: the folder for the pictures, the dark palette and the window size.
struct Tour
{
    QDir out;
    bool dark = false;
    bool maximised = false;
};

// Runs the event loop for ms milliseconds so the window can lay out and draw before the next step.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool settleUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    // Checks done before each 50 ms wait and gives up once more than timeoutMs has been waited, so
    // the default allows 201 waits, 10050 ms, before returning false.
    for (int waited = 0; !done(); waited += 50) {
        if (waited > timeoutMs)
            return false;
        settle(50);
    }
    return true;
}

// The Fusion style's colours on a dark desktop.
QPalette darkPalette()
{
    // Colours for the Normal group apply to every group; the Disabled lines afterwards grey out
    // disabled text only.
    QPalette palette;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(90, 90, 90));
    palette.setColor(QPalette::Dark, QColor(30, 30, 30));
    palette.setColor(QPalette::Shadow, QColor(20, 20, 20));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::PlaceholderText, QColor(127, 127, 127));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return palette;
}

// Walks one window through the tour, using the objects the QML names as objectName and the decoder
// and packet table the program puts in the QML root context.
class Photographer
{
public:
    Photographer(QQuickWindow *window, const Tour &tour) : m_window(window), m_tour(tour)
    {
        // Needs the window to belong to a QML engine; the two properties are read once and used
        // for every satellite.
        QQmlContext *context = qmlEngine(window)->rootContext();
        m_decoder = context->contextProperty(QStringLiteral("packetDecoder")).value<QObject *>();
        m_table = context->contextProperty(QStringLiteral("packetTableModel"))
                      .value<QAbstractItemModel *>();
    }

    bool run()
    {
        if (m_tour.dark) {
            // Both the application palette and the window's own palette property are set, so the
            // dark colours reach the QML controls too.
            QGuiApplication::setPalette(darkPalette());
            m_window->setProperty("palette", darkPalette());
        }
        // The small window shows whole pages, the maximised one the waterfall below them too.
        if (m_tour.maximised) {
            // Without a window manager (Xvfb) maximising alone leaves the size as it is.
            m_window->showMaximized();
            // Takes the available part of the screen, so panels and docks are left out of the
            // picture.
            m_window->setGeometry(m_window->screen()->availableGeometry());
        } else {
            m_window->resize(800, 600);
            // The bottom section is switched off so the settings page fits in 800x600.
            find("settingsPage")
                ->property("bottomSectionSwitch")
                .value<QObject *>()
                ->setProperty("checked", false);
        }
        settle(500);
        // The index of each name is the satellite number given to selectSatellite and tourPackets;
        // index 2 also picks the battery view.
        const char *names[] = {"tarn1", "tarnp", "hux1"};
        for (int satellite = 0; satellite < 3; ++satellite) {
            // The first satellite that fails ends the tour, and the pictures written so far stay.
            if (!photographSatellite(satellite, QString::fromLatin1(names[satellite])))
                return false;
        }
        return true;
    }

private:
    QObject *find(const char *name) { return m_window->findChild<QObject *>(QLatin1String(name)); }

    void showTab(int index)
    {
        // Switching pages by the tab bar's index: 0 settings, 1 packets, 2 status.
        find("tabBar")->setProperty("currentIndex", index);
        settle(300);
    }

    bool save(const QString &name)
    {
        // The extra wait lets the last change be drawn before the window is grabbed.
        settle(200);
        const QString path = m_tour.out.filePath(name + QStringLiteral(".png"));
        if (m_window->grabWindow().save(path))
            return true;
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }

    bool feed(int satellite)
    {
        const QStringList packets = tourPackets(satellite);
        // Counted before feeding, so rows of earlier satellites do not count towards this one.
        const int before = rowCount();
        for (const QString &packet : packets)
            QMetaObject::invokeMethod(m_decoder, "manualPacketInput", Q_ARG(QString, "MANUAL"),
                                      Q_ARG(QString, packet));
        // Waits until every packet has appeared as a row; a packet the decoder rejects leaves the
        // count short, and the wait fails after about ten seconds.
        return settleUntil([&] { return rowCount() == before + packets.size(); });
    }

    int rowCount() { return m_table->rowCount(); }

    bool photographSatellite(int satellite, const QString &name)
    {
        showTab(0);
        // The satellite is chosen before its packets are fed, so the decoder reads them for that
        // satellite.
        QMetaObject::invokeMethod(find("settingsPage"), "selectSatellite",
                                  Q_ARG(QVariant, satellite));
        if (!feed(satellite)) {
            std::fprintf(stderr, "the decoder did not take the packets of %s\n", qPrintable(name));
            return false;
        }
        if (!save(name + QStringLiteral("-settings")))
            return false;
        showTab(1);
        // Selects the first row of the packet table before the picture is taken.
        QMetaObject::invokeMethod(find("packetPage"), "selectRow", Q_ARG(QVariant, 0));
        if (!save(name + QStringLiteral("-packets")))
            return false;
        showTab(2);
        // Each pair is the objectName of a status button and the word used in the file name.
        const char *views[][2] = {{"obcButton", "obc"},
                                  {"comButton", "com"},
                                  {"pcuButton", "pcu"},
                                  {"tidButton", satellite == 2 ? "battery" : "tid"},
                                  {"solarButton", "solar"}};
        // The Status tab is made anew each time it is shown.
        auto *statusPage = find("statusPageLoader")->property("item").value<QObject *>();
        for (const auto &view : views) {
            // Checking a button shows its view; save then waits for it to be drawn.
            statusPage->findChild<QObject *>(QLatin1String(view[0]))->setProperty("checked", true);
            if (!save(name + QStringLiteral("-status-") + QString::fromLatin1(view[1])))
                return false;
        }
        return true;
    }

    QQuickWindow *m_window;
    Tour m_tour;
    QObject *m_decoder = nullptr;
    QAbstractItemModel *m_table = nullptr;
};

} // namespace

// Without the three arguments it prints the usage and exits with 2; more arguments are ignored.
int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTDIR light|dark 800x600|maximised\n", argv[0]);
        return 2;
    }
    // Any word other than "dark" gives the light palette, and any other than "maximised" the
    // 800x600 window.
    Tour tour{QDir(QString::fromLocal8Bit(argv[1])), qstrcmp(argv[2], "dark") == 0,
              qstrcmp(argv[3], "maximised") == 0};
    if (!tour.out.mkpath(QStringLiteral(".")))
        return 1;
    // The program sees its own name only.
    int programArgc = 1;
    // Only argv[0] is passed on, so the program does not see the tour's arguments; runProgram
    // hands its window to the callback.
    return runProgram(programArgc, argv, [tour](QQuickWindow *window) {
        // Deferred to the event loop, so the tour starts after the window is up, and the process
        // ends with 0 only when every picture was saved.
        QTimer::singleShot(0, window, [window, tour] {
            Photographer photographer(window, tour);
            QCoreApplication::exit(photographer.run() ? 0 : 1);
        });
    });
}
