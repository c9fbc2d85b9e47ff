#pragma once

class QStringList;

// `tarngnd-cli track --tle FILE --norad N [--lat DEG] [--lon DEG_WEST] [--alt M] --start ISO8601
// [--step S] [--count K] [--base HZ]`: the tracking loop's numbers from the program's
// OrbitPredictor, one JSON line per sample. arguments are those after "track". Returns 0, 1
// when the element set cannot be used (unreadable, missing, invalid, decayed, never visible),
// 2 for a usage error.
int runTrackCommand(const QStringList &arguments);

const char *trackUsageText();
