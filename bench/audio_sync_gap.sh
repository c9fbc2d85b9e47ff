#!/usr/bin/env bash
# The smallest gap between a sync frame and its coded frame that the sound-card path still
# receives. The receiver takes the decoder's new packet length only at one-second block
# boundaries, so the gap needed depends on where the sync frame ends within its second: for each
# lead (noise before the sync frame) the script replays test-transmitter WAVs with decreasing gaps
# (10 ms steps) through `tarngnd-cli demod --wav` and prints the smallest gap for which the coded
# frame is decoded, and for every larger gap too.
#   bench/audio_sync_gap.sh [BUILD_DIR] [EBN0_DB]
set -euo pipefail
build=$(realpath "${1:-build}")
ebn0=${2:-12}
txsim="$build/tools/txsim/tarngnd-txsim"
cli="$build/app/tarngnd-cli"
for tool in "$txsim" "$cli"; do
  [ -x "$tool" ] || { echo "build $tool first (cmake --build $build)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A beacon (type 4, 128 bytes), so that the decoder shows the packet as a row of its own.
beacon="04$(printf '5A%.0s' $(seq 127))"
sync_bits=$(( (16 + 2 + 70 + 2) * 8 )) # preamble, sync word, frame, tail at 1250 bit/s

received() { # lead gap
  "$txsim" --out "$work/pass.wav" --format wav --mode ao40short --ebn0 "$ebn0" --lead "$1" \
    --gap "$2" --trail 0.5 "$beacon" > /dev/null 2>&1
  "$cli" demod --wav "$work/pass.wav" --workdir "$work/run" --satellite tarn1 2> /dev/null \
    | grep -c '"encoding":"AO40Short"' || true
}

printf '%-8s %-16s %-22s %s\n' "lead s" "sync frame ends" "next block boundary" "smallest gap s"
for lead in 0.20 0.35 0.45 0.60 0.80 0.95; do
  sync_end=$(awk -v l="$lead" -v b="$sync_bits" 'BEGIN {printf "%.3f", l + b / 1250}')
  boundary=$(awk -v e="$sync_end" 'BEGIN {b = int(e); if (b < e) b++; printf "%d", b}')
  smallest=none
  for gap in $(seq 1.10 -0.01 0.00); do
    [ "$(received "$lead" "$gap")" = 1 ] || break
    smallest=$gap
  done
  printf '%-8s %-16s %-22s %s\n' "$lead" "$sync_end" "$boundary" "$smallest"
done
