#pragma once

class QStringList;

// `tarngnd-cli decode [--satellite tarn1|tarnp|hux1] [--manual] [--workdir DIR] [FILE|-]`: runs
// the program's packet decoder, in its own thread and wired as at start-up, over the packet lines
// of FILE (standard input when absent or "-") and prints each table row as a JSON line.
// arguments are those after "decode". Returns 0 when the input was read, 1 when it could not be
// read (or the working folder not used), 2 for a usage error.
int runDecodeCommand(const QStringList &arguments);

// The command's part of the tool's help.
const char *decodeUsageText();
