#!/usr/bin/env bash
# The user interface under Xvfb: time from a tab or status-view change to the frame that shows it
# (the first change and the median of the later ones), and the resident memory while an hour of
# packets (36 000) goes through the running program's decoder into the packet table.
#   bench/ui.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
probe="$build/bench/ui_probe"
[ -x "$probe" ] || { echo "build $probe first (cmake --build $build --target ui_probe)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$probe" 2>/dev/null
