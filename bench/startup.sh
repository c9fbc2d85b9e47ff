#!/usr/bin/env bash
# Start-up time of the program to its first rendered frame and its resident memory after start,
# under Xvfb, as the median of several runs in a fresh working folder and settings store.
#   bench/startup.sh [BUILD_DIR] [RUNS] [SCREENSHOT.png]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
screenshot=$(realpath -m "${3:-$build/startup-screenshot.png}")
probe="$build/bench/startup_probe"
[ -x "$probe" ] || { echo "build $probe first (cmake --build $build)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=() memories=()
for _ in $(seq "$runs"); do
  rm -rf "$work"/* && mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
  out=$(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
        xvfb-run -a -s "-screen 0 1280x800x24" bash -c \
        'echo "start-epoch-ns $(date +%s%N)"; exec "$0" "$1"' "$probe" "$screenshot" 2>/dev/null)
  start=$(awk '/^start-epoch-ns/ {print $2}' <<<"$out")
  frame=$(awk '/^first-frame-epoch-ns/ {print $2}' <<<"$out")
  times+=($(( (frame - start) / 1000000 )))
  memories+=($(awk '/^resident-kib/ {print $2}' <<<"$out"))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "runs: $runs"
echo "start-up to first frame: median $(median "${times[@]}") ms (all: ${times[*]})"
echo "resident memory 1 s after the first frame: median $(median "${memories[@]}") KiB"
echo "screenshot: $screenshot"
