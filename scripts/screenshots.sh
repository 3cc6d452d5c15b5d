#!/usr/bin/env bash
# Renders what users see into docs/screenshots/*.png for a look by eye and for the README.
# Each renderer is a function named render_<what>; with no arguments every renderer runs,
# otherwise the ones named ("logs", ...). The build folder is $KNR_BUILD (default: build),
# built here when the program is missing.
#
#   scripts/screenshots.sh            # everything
#   scripts/screenshots.sh logs       # the operation logs only
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
build=${KNR_BUILD:-$root/build}
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

knr_install_packages "${KNR_BUILD_PACKAGES[@]}" chromium >&2
if [ ! -x "$build/bin/knrshred" ]; then
    knr_build "$build" -DCMAKE_BUILD_TYPE=Release -DKNR_TESTS=OFF -DKNR_BENCH=OFF >&2
fi
mkdir -p "$out"

# shoot HTML PNG WIDTH HEIGHT: a headless Chromium screenshot of a page.
shoot() {
    local profile
    profile=$(mktemp -d -p "$work")
    timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$profile" --hide-scrollbars --window-size="$3,$4" \
        --screenshot="$2" "file://$1" >/dev/null 2>&1
    echo "$2"
}

# A sandbox of its own for one run of the program: hives, XDG folders, nothing of the user's.
sandbox_env() {
    local dir=$1
    mkdir -p "$dir/data" "$dir/config" "$dir/cache" "$dir/logs"
    printf 'Windows Registry Editor Version 5.00\n' >"$dir/machine.reg"
    printf 'Windows Registry Editor Version 5.00\n' >"$dir/user.reg"
    echo "KNR_MACHINE_HIVE=$dir/machine.reg KNR_USER_HIVE=$dir/user.reg XDG_DATA_HOME=$dir/data" \
         "XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache"
}

# make_log LANG KIND: shreds a small set of files with a log and prints the log's path.
# KIND "success": every file is shredded; "failure": a missing file, a pipe and a name with
# tabs and runs of spaces come along.
make_log() {
    local lang=$1 kind=$2
    local dir=$work/$lang-$kind
    mkdir -p "$dir/files/Reports 2024"
    head -c 1048576 /dev/urandom >"$dir/files/Reports 2024/Quarterly figures.xlsx"
    head -c 24576 /dev/urandom >"$dir/files/Reports 2024/minutes.odt"
    head -c 5000 /dev/urandom >"$dir/files/notes.txt"
    local targets=("$dir/files/Reports 2024" "$dir/files/notes.txt")
    if [ "$kind" = failure ]; then
        head -c 3000 /dev/urandom >"$dir/files/two  spaces"$'\t'"and a tab.txt"
        mkfifo "$dir/files/pipe"
        targets+=("$dir/files/two  spaces"$'\t'"and a tab.txt" "$dir/files/pipe" "$dir/files/missing.doc")
    fi
    local env
    env=$(sandbox_env "$dir")
    # shellcheck disable=SC2086
    env $env LANG="$lang" LC_ALL="$lang" TZ=Europe/Berlin \
        "$build/bin/knrshred" /ssl 3 "/log:$dir/logs/report.html" "${targets[@]}" >/dev/null 2>&1 || true
    echo "$dir/logs/report.html"
}

render_logs() {
    local lang kind code
    for lang in en_US.UTF-8 de_DE.UTF-8; do
        code=${lang:0:2}
        for kind in success failure; do
            shoot "$(make_log "$lang" "$kind")" "$out/log-$kind-$code.png" 1240 "$([ "$kind" = success ] && echo 1340 || echo 1640)"
        done
    done
}

renderers=("$@")
[ ${#renderers[@]} -eq 0 ] && renderers=(logs)
for what in "${renderers[@]}"; do
    "render_$what"
done
