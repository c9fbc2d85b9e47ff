#!/usr/bin/env bash
# Installs the Debian package built in BUILD_DIR with apt-get, runs the installed tool's help and a
# short unattended replay of a recording made by the test transmitter, checks the files the
# package puts in place, and removes the package again (also when a check fails).
# Usage: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail

build=$(realpath "${1:-build}")
deb=$(ls "$build"/tarngnd_*_amd64.deb)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600)

if dpkg-query -W -f='${Status}\n' tarngnd 2>/dev/null | grep -q '^install ok installed$'; then
  echo "check-package: tarngnd is installed on this machine already; it is left alone" >&2
  exit 1
fi

scratch=$(mktemp -d)
cleanup() {
  "${apt[@]}" remove tarngnd >/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

"${apt[@]}" install --no-install-recommends "$deb" >/dev/null
echo "check-package: installed $(basename "$deb")"

# Read whole first: grep -q stops reading at the match, and the tool's write into the closed pipe
# would fail the pipeline.
help=$(/usr/bin/tarngnd-cli --help)
grep -q '^  station ' <<< "$help" || {
  echo "check-package: the installed tool does not list the station command" >&2
  exit 1
}
for file in /usr/bin/tarngnd /usr/share/applications/tarngnd.desktop \
            /usr/share/icons/hicolor/scalable/apps/tarngnd.svg /usr/share/tarngnd/station.ini \
            /lib/systemd/system/tarngnd-station.service; do
  [ -f "$file" ] || { echo "check-package: $file is missing" >&2; exit 1; }
done

# The unit as systemd reads it (where systemd's tools are installed).
if command -v systemd-analyze > /dev/null; then
  systemd-analyze verify /lib/systemd/system/tarngnd-station.service
fi

# One packet as the sound card hears it; the station has no peers to reach (the element sets'
# address refuses at once, nothing is uploaded without a password).
"$build/tools/txsim/tarngnd-txsim" --format wav --random 1 --ebn0 20 --out "$scratch/pass.wav" \
  > /dev/null 2>&1
cat > "$scratch/station.ini" <<'INI'
[Station]
source=none
[Tracking]
catalogueUrl=https://127.0.0.1:9/active.txt
INI
(cd "$scratch" && env -u TARNGND_PASSWORD timeout 60 /usr/bin/tarngnd-cli station \
   --settings station.ini --workdir work --replay pass.wav --speed 20 \
   --status-file status.json > rows.jsonl 2> station.log) || {
  echo "check-package: the installed station failed:" >&2
  cat "$scratch/station.log" >&2
  exit 1
}
/usr/bin/python3 - "$scratch" <<'PY'
import json, sys
folder = sys.argv[1]
rows = [json.loads(line) for line in open(folder + "/rows.jsonl") if line.strip()]
status = json.load(open(folder + "/status.json"))
if not any(row["source"] == "Audio 1250 BPS" for row in rows):
    sys.exit("check-package: the replay gave no packet: %r" % rows)
if status["state"] != "stopped" or status["source"]["state"] != "finished":
    sys.exit("check-package: the status file says %r" % status)
print("check-package: the installed station replayed %d packet(s)" % len(rows))
PY
