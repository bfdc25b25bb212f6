#!/usr/bin/env bash
# Installs the Debian 12 packages Sentrel builds, runs and tests with; a no-op when all are present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
  libsimdjson-dev libjemalloc-dev libxcb1-dev
  clang libclang-rt-14-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  libcpp-httplib-dev libssl-dev openssl
  dbus dbus-x11 gnome-keyring libsecret-tools
  xvfb xauth
  fonts-dejavu-core
  weston qt6-wayland
  desktop-file-utils appstream
  dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
