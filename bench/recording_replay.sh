#!/usr/bin/env bash
# Replay speed and memory of `tarngnd-cli demod FILE` on recordings of other tools:
# - seconds of signal per CPU second (the whole process: reading, resampling, demodulating,
#   decoding) for a 2-channel 16-bit WAV at 2048000 samples/s and for FLAC sound at 48000 Hz,
#   both converted with sox from a test-transmitter pass of about a minute;
# - the peak resident memory of replaying a one-hour recording (a sparse SigMF cu8 file of
#   1.8 GB at 250000 samples/s), against that of a ten-second one: a replay streams, so both are
#   about the same.
#   bench/recording_replay.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
txsim="$build/tools/txsim/tarngnd-txsim"
cli="$build/app/tarngnd-cli"
for tool in "$txsim" "$cli"; do
  [ -x "$tool" ] || { echo "build $tool first (cmake --build $build)"; exit 1; }
done
command -v sox > /dev/null || { echo "needs sox"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "seconds per CPU second" from the tool's summary line on standard error.
speed() { # file [demod options...]
  "$cli" demod "$@" --workdir "$work/run" --satellite tarn1 2>&1 > /dev/null \
    | awk -F'[:,] ' '/^samples: / {printf "%.1f s of signal in %.2f CPU s: %.0f x real time (%d packets)\n", $4, $8, $4 / $8, $6}'
}

# Peak resident memory (MiB) of a replay.
peak() { # file
  /usr/bin/time -f '%M' "$cli" demod "$1" --workdir "$work/run" 2>&1 > /dev/null | tail -1 \
    | awk '{printf "%.1f MiB", $1 / 1024}'
}

"$txsim" --out "$work/pass.cf32" --format cf32 --mode ra128 --rate 12500 --ebn0 12 \
  --offset 1500 --random 40 > /dev/null 2>&1
sox -D -t raw -e floating-point -b 32 -c 2 -r 250000 "$work/pass.cf32" \
  -e signed-integer -b 16 -r 2048000 "$work/iq2048k.wav" 2> /dev/null
echo "2048000 S/s I/Q WAV:   $(speed "$work/iq2048k.wav" --df 1500)"

"$txsim" --out "$work/pass.wav" --format wav --mode ao40short --ebn0 12 --gap 1.1 \
  --packet-gap 1.1 --random 15 > /dev/null 2>&1
sox "$work/pass.wav" -r 48000 "$work/sound48k.flac" 2> /dev/null
echo "48000 Hz FLAC sound:   $(speed "$work/sound48k.flac")"

sigmf() { # name seconds
  truncate -s $(( 2 * 250000 * $2 )) "$work/$1.sigmf-data"
  printf '{"global": {"core:datatype": "cu8", "core:sample_rate": 250000, "core:version": "1.0.0"},
  "captures": [{"core:sample_start": 0, "core:datetime": "2026-03-01T12:00:00Z"}],
  "annotations": []}\n' > "$work/$1.sigmf-meta"
}
sigmf ten 10
sigmf hour 3600
echo "peak memory, 10 s:     $(peak "$work/ten.sigmf-meta")"
echo "peak memory, 1 hour:   $(peak "$work/hour.sigmf-meta")"
