#!/usr/bin/env bash
# Renders what users see into docs/screenshots/*.png, in English and German, for a look by
# eye and for the README. Each renderer is a function named render_<what>: "windows" (Qt
# offscreen) and "logs" (operation logs in headless Chromium). With no names every renderer
# runs.
#
#   scripts/screenshots.sh [BUILD_DIR] [RENDERER...]   (default build folder: build-screenshots)
#   scripts/screenshots.sh logs                        # the operation logs only
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
renderers=(windows logs)

dir=$root/build-screenshots
if [ $# -gt 0 ] && [[ ! " ${renderers[*]} " == *" $1 "* ]]; then
    dir=$1
    shift
fi
[ $# -gt 0 ] && renderers=("$@")
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

knr_install_packages "${KNR_BUILD_PACKAGES[@]}" chromium >&2
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKNR_BENCH=OFF >/dev/null
fi
mkdir -p "$out"

# The windows: progress, wait, summary, the shred dialog, the trash dialog.
render_windows() {
    cmake --build "$dir" --target knr_window_shots >&2
    LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_window_shots" "$out" en
    LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_window_shots" "$out" de
    render_shred_dialog
    render_trash_dialog
    render_disk_dialog
}

# The shred dialog, with and without its method buttons.
render_shred_dialog() {
    cmake --build "$dir" --target knr_shred_dialog_shots >&2
    LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_shred_dialog_shots" "$out" en
    LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_shred_dialog_shots" "$out" de
}

# The trash dialog, a part of its items ticked.
render_trash_dialog() {
    cmake --build "$dir" --target knr_trash_shots >&2
    LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_trash_shots" "$out" en
    LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_trash_shots" "$out" de
}

# The disk wipe dialog with a drive marked, and its progress window part way through.
render_disk_dialog() {
    cmake --build "$dir" --target knr_disk_dialog_shots >&2
    LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_disk_dialog_shots" "$out" en
    LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= "$dir/tests/knr_disk_dialog_shots" "$out" de
}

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
    local sandbox=$1
    mkdir -p "$sandbox/data" "$sandbox/config" "$sandbox/cache" "$sandbox/logs"
    printf 'Windows Registry Editor Version 5.00\n' >"$sandbox/machine.reg"
    printf 'Windows Registry Editor Version 5.00\n' >"$sandbox/user.reg"
    echo "KNR_MACHINE_HIVE=$sandbox/machine.reg KNR_USER_HIVE=$sandbox/user.reg XDG_DATA_HOME=$sandbox/data" \
         "XDG_CONFIG_HOME=$sandbox/config XDG_CACHE_HOME=$sandbox/cache"
}

# make_log LANG KIND: shreds a small set of files with a log and prints the log's path.
# KIND "success": every file is shredded; "failure": a missing file, a pipe and a name with
# a tab and a run of spaces come along.
make_log() {
    local lang=$1 kind=$2
    local sandbox=$work/$lang-$kind
    mkdir -p "$sandbox/files/Reports 2024"
    head -c 1048576 /dev/urandom >"$sandbox/files/Reports 2024/Quarterly figures.xlsx"
    head -c 24576 /dev/urandom >"$sandbox/files/Reports 2024/minutes.odt"
    head -c 5000 /dev/urandom >"$sandbox/files/notes.txt"
    local targets=("$sandbox/files/Reports 2024" "$sandbox/files/notes.txt")
    if [ "$kind" = failure ]; then
        head -c 3000 /dev/urandom >"$sandbox/files/two  spaces"$'\t'"and a tab.txt"
        mkfifo "$sandbox/files/pipe"
        targets+=("$sandbox/files/two  spaces"$'\t'"and a tab.txt" "$sandbox/files/pipe" "$sandbox/files/missing.doc")
    fi
    local env
    env=$(sandbox_env "$sandbox")
    # shellcheck disable=SC2086
    env $env LANG="$lang" LC_ALL="$lang" TZ=Europe/Berlin \
        "$dir/bin/knrshred" /ssl 3 "/log:$sandbox/logs/report.html" "${targets[@]}" >/dev/null 2>&1 || true
    echo "$sandbox/logs/report.html"
}

# The operation logs: a successful one and one with failures, in English and German.
render_logs() {
    cmake --build "$dir" --target knrshred knr_shredding_module knr_report knr_texts knr_template >&2
    local lang kind
    for lang in en_US.UTF-8 de_DE.UTF-8; do
        for kind in success failure; do
            shoot "$(make_log "$lang" "$kind")" "$out/log-$kind-${lang:0:2}.png" 1240 \
                "$([ "$kind" = success ] && echo 1340 || echo 1640)"
        done
    done
}

for what in "${renderers[@]}"; do
    "render_$what"
done
