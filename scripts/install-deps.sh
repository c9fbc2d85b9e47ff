#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: when every package is
# already installed it only asks dpkg and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3 lld
  qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev qtmultimedia5-dev
  libqt5serialport5-dev libqt5charts5-dev qtdeclarative5-dev-tools
  libfftw3-dev librtlsdr-dev libusb-1.0-0-dev libudev-dev
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls
  qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qtquick-dialogs
  qml-module-qtquick-layouts qml-module-qtcharts qml-module-qttest qml-module-qtmultimedia
  qml-module-qtqml-models2 qml-module-qt-labs-platform qml-module-qt-labs-settings
  libqt5multimedia5-plugins libqt5svg5
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev libfec-dev
  libhamlib-dev libhamlib-utils libsndfile1-dev libsoxr-dev
  xvfb xauth imagemagick socat pulseaudio pulseaudio-utils sox openssl
  libgl1-mesa-dri fonts-dejavu-core fontconfig
  libqt5sql5-sqlite libsqlite3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -o DPkg::Lock::Timeout=600 -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
