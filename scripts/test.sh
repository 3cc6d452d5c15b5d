#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: unit, integration,
# forensic (as root with loop devices; skipped with a reason otherwise) and GUI tests, then
# a short fuzz run of every input reader (scripts/fuzz.sh, a clang build of its own).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
knr_install_packages "${KNR_BUILD_PACKAGES[@]}" "${KNR_TEST_PACKAGES[@]}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
knr_build "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNR_WERROR=$werror
(cd "$root/build-test" && ctest --output-on-failure --timeout 600 "$@")
"$root/scripts/fuzz.sh"
