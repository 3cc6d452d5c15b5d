#!/usr/bin/env bash
# Installs the Debian packages that the build (and, with the test list, the tests) need, when
# any of them is missing. Sourced by run.sh and test.sh.
set -euo pipefail

# What building and running the program needs.
KNR_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libssl-dev libpugixml-dev qt6-base-dev libbtrfsutil-dev)
# The tests and benchmarks: GoogleTest and Google Benchmark; forensic tests need the
# file-system tools; the terminal test needs tmux; the report test renders the log in a
# headless browser; the window test runs a real X server and types into it; the fuzz
# targets of the input readers are built with clang and its libFuzzer runtime; the package
# check builds the .deb (dpkg-dev, file) and runs lintian.
KNR_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev
                   util-linux e2fsprogs xfsprogs ntfs-3g btrfs-progs tmux chromium xvfb xdotool
                   clang libclang-rt-14-dev dpkg-dev file lintian)

knr_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; return 1; }
        sudo=sudo
    fi
    # sudo resets the environment: the variable goes through env.
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# knr_build BUILD_DIR [cmake options...]: configures once, then builds.
knr_build() {
    local dir=$1
    shift
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
    else
        cmake "$dir" "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$(nproc)"
}
