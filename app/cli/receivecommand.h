#pragma once

class QStringList;

// `tarngnd-cli receive SOURCE [--satellite tarn1|tarnp|hux1] [--workdir DIR] [--seconds N]`: runs
// a live receiver of the program (SOURCE: --gnd HOST:PORT, a ground-station server) into the
// decoder, wired as at start-up, and prints each table row as a JSON line until the source ends,
// N seconds have passed or SIGINT/SIGTERM comes. arguments are those after "receive". Returns 0
// when it received until then, 1 when the source could not be used (or the working folder), 2
// for a usage error.
int runReceiveCommand(const QStringList &arguments);

// The command's part of the tool's help.
const char *receiveUsageText();
