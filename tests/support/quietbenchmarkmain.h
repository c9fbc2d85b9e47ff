#pragma once
// The main() of a benchmark that runs the program's Qt objects: an application object for their
// event loop, and every log message discarded, so that the numbers are the code's, not the
// terminal's.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

inline int runQuietBenchmarks(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
