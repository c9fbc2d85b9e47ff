#include "climain.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return runCommandLineTool(application.arguments());
}
