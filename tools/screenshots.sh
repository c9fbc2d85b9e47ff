#!/usr/bin/env bash
# Photographs every page of the program for each satellite under Xvfb, with packets that put a few
# values out of range:
#   tools/screenshots.sh OUTDIR [BUILD_DIR]
# OUTDIR gets <satellite>-settings.png, <satellite>-packets.png and <satellite>-status-<view>.png
# (satellite tarn1, tarnp or hux1; view obc, com, pcu, tid or battery, solar) in the light palette
# at 800 x 600 with the waterfall hidden, and the same set in OUTDIR/dark (800 x 600),
# OUTDIR/maximised and OUTDIR/dark-maximised (the light and dark palettes in a maximised window on a
# 1600 x 900 screen, the waterfall shown as at start).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [BUILD_DIR]" >&2; exit 2; }
out=$(realpath -m "$1")
build=$(realpath "${2:-build}")
tour="$build/tools/screenshots/tarngnd-screenshots"
[ -x "$tour" ] || { echo "build $tour first (cmake --build $build --target tarngnd-screenshots)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photograph() { # subfolder palette size
  rm -rf "${work:?}"/* && mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
  (cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
     xvfb-run -a -s "-screen 0 1600x900x24" "$tour" "$out/$1" "$2" "$3" >"$work/tour.log" 2>&1) ||
    { tail -20 "$work/tour.log" >&2; echo "the tour failed ($2, $3)" >&2; exit 1; }
}
photograph . light 800x600
photograph dark dark 800x600
photograph maximised light maximised
photograph dark-maximised dark maximised
echo "pictures in $out"
