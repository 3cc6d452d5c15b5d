#!/usr/bin/env bash
# Renders every window into docs/screenshots/*.png (Qt offscreen), in English and German.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build-screenshots)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
knr_install_packages "${KNR_BUILD_PACKAGES[@]}" >&2
dir=${1:-$root/build-screenshots}
out=$root/docs/screenshots
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKNR_BENCH=OFF >/dev/null
fi
mkdir -p "$out"

# The windows: progress, wait, summary.
cmake --build "$dir" --target knr_window_shots >&2
LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_window_shots" "$out" en
LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_window_shots" "$out" de
