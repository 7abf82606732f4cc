#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, then configures and builds:
# the targets named as arguments, or everything.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MARV_BUILD_DIR:-$here/build}

packages=(build-essential cmake pkg-config qt6-base-dev libqt6sql6-sqlite qt6-translations-l10n
  libgl-dev mdbtools mdbtools-dev libicu-dev libsqlite3-dev fonts-ipafont-gothic fonts-ipafont-mincho
  fonts-noto-cjk poppler-utils)
# One query for the whole list: a query per package costs half a second.
declare -A installed=()
while IFS=$'\t' read -r p status; do
  [ "$status" = "install ok installed" ] && installed[$p]=1
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
# npm may come with a nodejs of another origin; Debian's npm only when none is there.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# Further preparation steps of the parts (postal data and the like).
for step in "$here"/scripts/setup.d/*.sh; do
  [ -e "$step" ] && MARV_BUILD_DIR="$build" bash "$step"
done

# Configured once: the build configures again by itself when a CMakeLists
# changes. A configure that failed before it wrote the build files runs again.
[ -f "$build/CMakeCache.txt" ] && [ -f "$build/Makefile" -o -f "$build/build.ninja" ] ||
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
