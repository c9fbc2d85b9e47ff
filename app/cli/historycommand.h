#pragma once

class QStringList;

// `tarngnd-cli history --workdir DIR [--satellite tarn1|tarnp|hux1] --list-fields | --field KEY
// [--since ISO8601] [--until ISO8601] | --rebuild`: reads the work folder's telemetry history
// (one JSON line per field or per value on standard output), or rebuilds it from the folder's
// packets files. arguments are those after "history". Returns 0; 1 when there is no history, the
// field is unknown or the rebuild failed; 2 for a usage error.
int runHistoryCommand(const QStringList &arguments);

// The command's part of the tool's help.
const char *historyUsageText();
