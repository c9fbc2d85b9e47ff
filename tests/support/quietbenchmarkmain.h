#pragma once
// The main() of a benchmark that runs the program's Qt objects: an application object for their
// event loop (a QApplication on the offscreen platform for those that draw charts), and every log
// message discarded, so that the numbers are the code's, not the terminal's.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

template <typename Application = QCoreApplication>
int runQuietBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
