#pragma once

class QStringList;

// `tarngnd-cli passes --tle FILE --norad N [--lat DEG] [--lon DEG_WEST] [--alt M] --start
// ISO8601 [--count K] [--days D]`: the next passes from the program's OrbitPredictor, one JSON
// line each. arguments are those after "passes". Returns 0, 1 when the element set cannot be
// used (unreadable, missing, invalid, decayed, never visible, no finite position), 2 for a
// usage error.
int runPassesCommand(const QStringList &arguments);

const char *passesUsageText();
