#!/usr/bin/env bash
# Where the minutes of `make test` go: clones the checkout's HEAD into a scratch folder and runs
# the steps of `make test` one by one from nothing, timing each (wall clock and CPU), then lists
# the slowest tests of each tree. ccache is kept out, so the numbers are those of a fresh machine
# whose packages are installed (the packages step is timed too; it is a no-op when all is there).
#   bench/make_test_time.sh [SCRATCH_DIR]
set -euo pipefail
source=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
scratch=$(realpath -m "${1:-$(mktemp -d)}")
rm -rf "$scratch/clone" && mkdir -p "$scratch"
git clone -q "$source" "$scratch/clone"
cd "$scratch/clone"
export CCACHE_DISABLE=1

step() { # name command...
  local name=$1; shift
  local times="$scratch/$name.time"
  /usr/bin/time -f '%e %U %S' -o "$times" "$@" > "$scratch/$name.log" 2>&1 ||
    { echo "$name failed, see $scratch/$name.log" >&2; exit 1; }
  read -r wall user sys < "$times"
  printf '| %s | %.0f | %.0f |\n' "$name" "$wall" "$(echo "$user + $sys" | bc)"
}
slowest() { # build dir
  awk '/^ *[0-9]+\/[0-9]+ Test +#/ {for (i = 1; i <= NF; i++) if ($i == "sec") print $(i - 1), $4}' \
    "$1" | sort -rn | head -10 | awk '{printf "%s %s s; ", $2, $1}'
  echo
}

# Each step is the Makefile's own target, its prerequisites marked done (-o) so that it runs alone.
echo "| step | wall s | CPU s |"
echo "|---|---|---|"
step packages make deps
step build make -o deps build
step tests make -o deps -o build check
step build-sanitize make -o deps build-sanitize
step tests-sanitize make -o deps -o build-sanitize check-sanitize
step debian-package make -o deps -o build check-package
echo "slowest tests: $(slowest "$scratch/tests.log")"
echo "slowest sanitized tests: $(slowest "$scratch/tests-sanitize.log")"
