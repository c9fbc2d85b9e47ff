#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build (the sanitizer tree built with clang) for a while
# and prints, per target, the inputs run, executions per second and the coverage reached: edges
# ("cov") and features ("ft") as libFuzzer counts them, and the corpus it ended with. New inputs
# go to BUILD_DIR/tests/fuzz/found/<target> (kept between runs, so a longer run starts where the
# last ended); a crash, leak, hang or broken property stops that target and names the input.
#   bench/fuzz_report.sh [BUILD_DIR=build-sanitize] [SECONDS=60] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-build-sanitize}")
seconds=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
fuzz="$build/tests/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' \
                           -printf '%f\n' | sort)
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "| target | inputs | exec/s | cov | ft | corpus | result |"
echo "|---|---|---|---|---|---|---|"
for target in "${targets[@]}"; do
  mkdir -p "$fuzz/found/$target"
  log=$(mktemp)
  max_len=$(ctest --test-dir "$build" -R "^$target\$" -N -V 2>/dev/null |
            grep -o -- '-max_len=[0-9]*' | head -1 || true)
  result=passed
  "$fuzz/$target" -max_total_time="$seconds" ${max_len} -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$fuzz/found/$target-" "$fuzz/found/$target" \
    "$root/tests/fuzz/corpus/$target" > "$log" 2>&1 || result="FAILED (see $log)"
  done_line=$(grep -E '(DONE|INITED)' "$log" | tail -1)
  field() { sed -n "s/.* $1: \([^ ]*\).*/\1/p" <<< "$done_line"; }
  runs=$(sed -n 's/stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/stat::average_exec_per_sec: *//p' "$log")
  echo "| $target | ${runs:-?} | ${rate:-?} | $(field cov) | $(field ft) | $(field corp) | $result |"
  [ "$result" = passed ] && rm -f "$log"
done
