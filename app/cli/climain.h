#pragma once

class QStringList;

// The headless tool's command dispatcher: `tarngnd-cli [--help|--version|COMMAND ...]`.
// Commands build the same objects as the program and only replace the user interface.
// Returns the process exit status: 0 done, 1 input could not be read, 2 usage error.
int runCommandLineTool(const QStringList &arguments);
