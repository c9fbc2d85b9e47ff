#pragma once

#include <functional>

class QQuickWindow;

// Called once the user interface has loaded, with its window; the event loop has not run yet.
using WindowLoadedHook = std::function<void(QQuickWindow *)>;

// The program: prepares the working folders, builds the object graph, loads the user interface
// and runs the event loop. Returns the exit code.
int runProgram(int argc, char *argv[], const WindowLoadedHook &windowLoaded = nullptr);
