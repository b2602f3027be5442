#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds. Idempotent and quiet when nothing is missing.
#   scripts/setup.sh [build-dir] [extra cmake args...]
# TORVEX_EXTRA_PACKAGES names further packages that only some commands need
# (the test command's database server, the fuzzing compiler).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true

packages=(cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6sql6-odbc unixodbc-dev odbcinst libsqliteodbc odbc-postgresql
  libopencv-dev qt6-declarative-dev libqt6opengl6-dev libgl1-mesa-dev libsane-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  ${TORVEX_EXTRA_PACKAGES:-})

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
if ! cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1; then
  grep -vE '^\[[0-9]+/[0-9]+\] ' "$build/build.log" | tail -n 200
  echo "Build failed; the whole log is $build/build.log" >&2
  exit 1
fi
