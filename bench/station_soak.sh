#!/usr/bin/env bash
# CPU time and resident memory of the unattended station (`tarngnd-cli station --replay`) over two
# hours of signal with tracking, the radio (TS-2000) and the rotator (G-5500) on simulator ptys
# (tarngnd-rigsim), recording on and uploads queued (no password), once for each receive path:
# - SDR: a one-minute test-transmitter pass (RA128 at 12500 bit/s and AO-40 short frames at
#   1250 bit/s in noise, cu8 at 250000 samples/s) repeated to two hours as a SigMF recording;
# - sound card: the same for 44100 Hz sound (ri16_le).
# The recording's time runs through two passes of CBERS 2 over the default station, so the
# radio and the rotator are driven for about half an hour of it. Prints the resident memory every
# replayed quarter of an hour, the CPU seconds per hour of signal and the packets received.
#   bench/station_soak.sh [BUILD_DIR] [SPEED]    (default SPEED 20: six minutes a path)
set -euo pipefail
build=$(realpath "${1:-build}")
speed=${2:-20}
txsim="$build/tools/txsim/tarngnd-txsim"
rigsim="$build/tools/rigsim/tarngnd-rigsim"
cli="$build/app/tarngnd-cli"
for tool in "$txsim" "$rigsim" "$cli"; do
  [ -x "$tool" ] || { echo "build $tool first (cmake --build $build)"; exit 1; }
done
source_dir=$(dirname "$(realpath "$0")")/..

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start="2006-06-26T18:30:00Z"
seconds=7200
repeat=$((seconds / 60))

# Two hours of one format from a minute of it: name format rate datatype txsim-options...
make_recording() {
  local name=$1 format=$2 rate=$3 datatype=$4
  shift 4
  "$txsim" --out "$work/minute.$format" --format "$format" --ebn0 12 --random 6 \
    --packet-gap 8 --trail 0 "$@" > /dev/null 2>&1
  local bytes_per_minute=$((rate * 60 * 2)) # cu8: I and Q bytes; sound: 16-bit samples
  # One minute exactly (the transmitter's length is a little less): pad or cut, then repeat.
  local body="$work/minute.raw"
  if [ "$format" = wav ]; then tail -c +45 "$work/minute.wav" > "$body"; else cp "$work/minute.$format" "$body"; fi
  truncate -s "$bytes_per_minute" "$body"
  for _ in $(seq "$repeat"); do cat "$body"; done > "$work/$name.sigmf-data"
  rm -f "$work/minute."* "$body"
  cat > "$work/$name.sigmf-meta" << META
{"global": {"core:datatype": "$datatype", "core:sample_rate": $rate, "core:version": "1.0.0"},
 "captures": [{"core:sample_start": 0, "core:frequency": 437345000, "core:datetime": "$start"}],
 "annotations": []}
META
}

make_recording sdr cu8 250000 cu8 --mode ra128 --rate 12500 --offset 1500
make_recording sound wav 44100 ri16_le --mode ao40short

"$rigsim" ts2000 "$work/radio" > /dev/null 2>&1 & pids+=($!)
"$rigsim" g5500 "$work/rotator" > /dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -e "$work/radio" ] && [ -e "$work/rotator" ] && break; sleep 0.1; done

grep -A1 '^1 28057' "$source_dir/tests/tracking/orbit/data/SGP4-VER.TLE" | cut -c1-69 > "$work/tle.txt"

# Resident memory (MiB) and CPU seconds of a process from /proc.
rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
cpu() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.1f", ($14 + $15) / hz}' "/proc/$1/stat"; }

run_path() { # name
  local name=$1 dir="$work/run-$1"
  mkdir -p "$dir/work/tle"
  cp "$work/tle.txt" "$dir/work/tle/manual.txt"
  cat > "$dir/station.ini" << INI
[Station]
source=none
controlRadio=true
controlRotator=true
[Misc]
satelliteIndex=0
[Tracking]
satelliteId=28057
catalogueUrl=https://127.0.0.1:9/active.txt
[SDR]
DF=1500
record=true
[Soundcard]
record=true
[Radio]
model=TS-2000
COMPort=$work/radio
baudRate=4800
[Rotator]
model=G5500
COMPort=$work/rotator
baudRate=4800
shouldPark=true
INI
  /usr/bin/time -f '%U %S %M' -o "$dir/time.txt" env -u TARNGND_PASSWORD "$cli" station \
    --settings "$dir/station.ini" --workdir "$dir/work" --replay "$work/$name.sigmf-meta" \
    --speed "$speed" --status-file "$dir/status.json" > "$dir/rows.jsonl" 2> "$dir/station.log" &
  local timer=$! quarter=$((900 / speed)) elapsed=0 pid=""
  while [ -z "$pid" ]; do sleep 0.1; pid=$(ps -o pid= --ppid "$timer" | tr -d ' '); done
  echo "$name path, $seconds s of signal at $speed x:"
  while kill -0 "$pid" 2> /dev/null; do
    if [ $((elapsed % quarter)) -eq 0 ]; then
      printf '  after %4d min of signal: %s MiB, %s CPU s\n' $((elapsed * speed / 60)) \
        "$(rss "$pid" 2> /dev/null)" "$(cpu "$pid" 2> /dev/null)"
    fi
    sleep 1
    elapsed=$((elapsed + 1))
  done
  wait "$timer" || echo "  the station ended with status $?"
  read -r user system peak < "$dir/time.txt"
  awk -v u="$user" -v s="$system" -v p="$peak" -v t="$seconds" 'BEGIN {
    printf "  CPU: %.1f s in all (%.1f s per hour of signal, %.2f %% of one core at real pace), peak %.1f MiB\n",
           u + s, (u + s) * 3600 / t, (u + s) / t * 100, p / 1024 }'
  echo "  packets: $(wc -l < "$dir/rows.jsonl"); the radio's last frequency and the rotator in the last status:"
  /usr/bin/python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); print("   ", s["radio"], s["rotator"], s["tracking"]["state"])' "$dir/status.json"
  rm -rf "$dir/work/recordings"
}

run_path sdr
run_path sound
