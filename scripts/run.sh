#!/usr/bin/env bash
# Installs what is missing, builds, and runs knrshred with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
knr_install_packages "${KNR_BUILD_PACKAGES[@]}" >&2
knr_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DKNR_TESTS=OFF -DKNR_BENCH=OFF >&2
exec "$root/build/bin/knrshred" "$@"
