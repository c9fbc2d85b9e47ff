#include "climain.h"

#include <QApplication>

#include <cstring>
#include <memory>

namespace {

// The commands that run the decoder save the spectrum charts, which are drawn with widgets.
bool drawsSpectrumCharts(int argc, char *argv[])
{
    if (argc < 2)
        return false;
    for (const char *command : {"decode", "demod", "receive", "station"}) {
        if (std::strcmp(argv[1], command) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> application;
    if (drawsSpectrumCharts(argc, argv)) {
        // Headless: the charts are drawn offscreen and only saved.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    return runCommandLineTool(application->arguments());
}
