#include "climain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The spectrum charts are drawn with widgets, which need a widget application; headless,
    // they are drawn offscreen and only saved.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runCommandLineTool(application.arguments());
}
