#!/usr/bin/env bash
# The free-space wipe of the disk wipe dialog ("/w", typed into under Xvfb) against the same
# wipe from the command line ("/ws C 0"), side by side on a freshly made ext4 image each run:
# the window must not slow the engine. Both roads wipe with method 0 the image that a fixture
# mount table names as the only drive (C:), so no other drive can be marked. What is timed is
# the same for both: the life of the engine's work folder on the image (it is made when the
# free-space wipe starts and removed when its fill is written, synced, trimmed and gone),
# watched every 2 ms by this shell without starting a process; so neither the typing nor
# the windows' start counts. The roads take turns, ROUNDS times; each is rated by its median.
# usage: [ROUNDS=5] bench/disk/dialog.sh [BUILD_DIR] [IMAGE_MIB]   (as root; Xvfb, xdotool)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
image_size=${2:-2048}
rounds=${ROUNDS:-5}
program=$build/bin/knrshred
source "$root/bench/disk/image.sh"
[ -x "$program" ] || { echo "missing $program: build the tree first"; exit 1; }
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "skipped: $tool is not installed (scripts/deps.sh installs it)"; exit 0; }
done

# The program's own settings and folders inside the work folder: logs there, no user
# setting (so the dialog's method is 0, as on the command line).
mkdir -p "$work"/{logs,home,config,data,cache,tmp}
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"LogPath"="%s"\n' \
    "$work/logs" >"$work/machine.reg"
printf 'Windows Registry Editor Version 5.00\n' >"$work/user.reg"
export KNR_MACHINE_HIVE=$work/machine.reg KNR_USER_HIVE=$work/user.reg KNR_MOUNT_TABLE=$work/mounts
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export TMPDIR=$work/tmp
# The program in English (the window titles below are its English texts).
knrshred() { env LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= "$program" "$@"; }

# An X server of its own on a free display.
for ((number = 90; number < 120; number++)); do [ -e /tmp/.X11-unix/X$number ] || break; done
export DISPLAY=:$number
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb=$!
stop_xvfb() { kill "$xvfb" && wait "$xvfb"; }
cleanup_hooks+=(stop_xvfb)
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

# A sleep without a process: read from a pipe nobody writes to.
exec {tick}<> <(:)
pause() { read -r -t "$1" -u "$tick" || true; }

# Waits for the work folder to come and go (at most 10 minutes); prints its life in seconds.
work_folder_life() {
    local folder=$mnt/.knrshred-wipe deadline=$((SECONDS + 600)) start
    until [ -d "$folder" ]; do
        ((SECONDS < deadline)) || return 1
        pause 0.002
    done
    start=$EPOCHREALTIME
    while [ -d "$folder" ]; do
        ((SECONDS < deadline)) || return 1
        pause 0.002
    done
    calc "$EPOCHREALTIME - $start"
}

# xdotool: waits for the window whose title holds $1, focuses it and presses the keys.
press() {
    local window
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    shift
    xdotool windowfocus --sync "$window" key "$@"
}

# road NAME: the drive is the fresh image's loop device; times the free-space wipe and
# appends the MB/s of the free space it had to fill to the road's list.
declare -A rates
road() {
    local name=$1 bytes pid life
    fresh_image
    printf '%s %s ext4 rw 0 0\n' "$(findmnt -n -o SOURCE "$mnt")" "$mnt" >"$work/mounts"
    bytes=$(free_bytes)
    work_folder_life >"$work/life" &
    local watcher=$!
    if [ "$name" = "/ws" ]; then
        knrshred /ws C 0 >>"$work/out.txt" 2>&1 &
        pid=$!
    else
        knrshred /w >>"$work/out.txt" 2>&1 &
        pid=$!
        press "Wipe free disk space" Down space Return
        press "Wipe drives" alt+y
    fi
    wait "$watcher" || { echo "$name: the wipe did not run (see $work/out.txt)"; cat "$work/out.txt"; exit 1; }
    life=$(cat "$work/life")
    [ "$name" = "/ws" ] || press "Summary" Return
    wait "$pid" || true
    rates[$name]+=" $(calc "$bytes / $life / 1000000")"
    drop_image
}

echo "free-space wipe (method 0) of a ${image_size} MiB ext4 image, $rounds rounds, load: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; round++)); do
    road "/ws"
    road "/w"
done

declare -A rate
for name in "/ws" "/w"; do
    rate[$name]=$(median "${rates[$name]}")
    printf '%-28s %10.1f MB/s  (median of:%s)\n' "$name (the $([ "$name" = /ws ] && echo command line || echo dialog))" \
        "${rate[$name]}" "${rates[$name]}"
done
printf '\ndialog / command line    %6.2f  (target >= 0.95)\n' "$(calc "${rate[/w]} / ${rate[/ws]}")"
