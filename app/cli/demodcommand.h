#pragma once

class QStringList;

// `tarngnd-cli demod --iq FILE [--format cu8|cf32] [--df HZ] [--satellite …] [--workdir DIR]
// [--start ISO8601]`: replays an IQ recording (250000 complex samples/s) through the program's
// RTL-SDR receiver and packet decoder, wired as at start-up, and prints each table row as a JSON
// line, then a summary on standard error. arguments are those after "demod". Returns 0 when the
// recording was replayed, 1 when it could not be read (or the working folder not used), 2 for a
// usage error.
int runDemodCommand(const QStringList &arguments);

// The command's part of the tool's help.
const char *demodUsageText();
