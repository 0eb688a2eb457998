#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed.
# Silent when they all are; installs the missing ones as root, and otherwise prints the
# command that would.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libbullet-dev nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev libsdl2-dev libgl-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri
  clang libclang-rt-14-dev
)

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: dpkg-query not found; this project builds on Debian. Install these packages yourself: ${packages[*]}" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
  exit 0
fi

echo "setup: missing packages: ${missing[*]}" >&2
echo "setup: install them with:" >&2
echo "  sudo apt-get install -y ${missing[*]}" >&2
exit 1
