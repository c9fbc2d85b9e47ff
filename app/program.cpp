#include "program.h"

#include "logger.h"
#include "messagehandler.h"
#include "messageproxy.h"
#include "objectgraph.h"
#include "workfolders.h"

#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

// Qt aborts deep inside its platform plugin when it finds no display; say it plainly instead.
bool displayAvailable()
{
#ifdef Q_OS_LINUX
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int runProgram(int argc, char *argv[], const WindowLoadedHook &windowLoaded)
{
    if (!displayAvailable()) {
        std::fputs("tarngnd: no display found (DISPLAY is not set); start it from a desktop "
                   "session, or headless with `xvfb-run -a tarngnd` or QT_QPA_PLATFORM=offscreen\n",
                   stderr);
        return 1;
    }

    const WorkFolders folders = prepareWorkFolders();
    // The window is tables, text and a waterfall: Qt Quick's software renderer draws it in a
    // fraction of the start-up time and memory an OpenGL context takes (without a graphics card
    // that is an LLVM-based rasteriser of some 60 MB). QT_QUICK_BACKEND still chooses another.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/images/tarn_art_notext_black.png")));
    Logger::instance().setLogDir(folders.logs);
    installMessageHandler(Logger::instance(), MessageProxy::instance());

    ObjectGraph graph(folders, application.arguments());
    if (!graph.loadUserInterface())
        return 1;
    if (windowLoaded)
        windowLoaded(qobject_cast<QQuickWindow *>(graph.engine().rootObjects().first()));
    return application.exec();
}
