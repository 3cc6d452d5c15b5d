#!/usr/bin/env bash
# Free-space wipe bandwidth of the disk engine against its peers, side by side on the same
# freshly made ext4 image: "dd if=/dev/zero" filling the disk (with conv=fdatasync: the
# physical limit of the file system), the engine's zero pass (method 0) and random pass
# (method 1), and "sfill -l -l" (also rated with an "fstrim" after it, the same work as the
# engine's wipe, which ends with FITRIM). The peers take turns, ROUNDS times (the host's disk is noisy),
# and each is rated by its median. Prints MB/s and the ratios against the targets.
# usage: [ROUNDS=3] bench/disk/run.sh [BUILD_DIR] [IMAGE_MIB]   (as root)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
image_size=${2:-2048}
rounds=${ROUNDS:-3}
driver=$build/tests/knr_disk_driver
source "$root/bench/disk/image.sh"
[ -x "$driver" ] || { echo "missing $driver: build the tree first"; exit 1; }

printf 'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n"R"="%s"\n' "$mnt" >"$work/hive.reg"
export KNR_MACHINE_HIVE=$work/hive.reg

# run NAME [TRIMMED_NAME] COMMAND...: makes a fresh image (every peer starts from the same
# state, a sparse image file, whatever the peer before trimmed or left written), mounts it,
# times the command, appends the MB/s of the free space it had to fill to the peer's list;
# with TRIMMED_NAME also the rate when an fstrim after the command is counted in.
declare -A rates
run() {
    local name=$1 trimmed=
    shift
    if [ "$1" != "--" ]; then trimmed=$1; fi
    shift
    fresh_image
    local bytes start end
    bytes=$(free_bytes)
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    sync
    end=$(now)
    rates[$name]+=" $(calc "$bytes / ($end - $start) / 1000000")"
    if [ -n "$trimmed" ]; then
        fstrim "$mnt"
        rates[$trimmed]+=" $(calc "$bytes / ($(now) - $start) / 1000000")"
    fi
    rm -f "$mnt"/fill.dd
    drop_image
}

echo "free-space wipe of a ${image_size} MiB ext4 image, $rounds rounds"
for ((round = 1; round <= rounds; round++)); do
    run "dd if=/dev/zero (limit)" -- dd if=/dev/zero of="$mnt/fill.dd" bs=4M conv=fdatasync
    run "knrshred zero pass" -- "$driver" free R 0
    run "knrshred random pass" -- "$driver" free R 1
    run "sfill -l -l" "sfill -l -l, then fstrim" sfill -l -l "$mnt"
done

declare -A rate
for name in "dd if=/dev/zero (limit)" "knrshred zero pass" "knrshred random pass" "sfill -l -l" \
    "sfill -l -l, then fstrim"; do
    rate[$name]=$(median "${rates[$name]}")
    printf '%-30s %10.1f MB/s  (median of:%s)\n' "$name" "${rate[$name]}" "${rates[$name]}"
done

ratio() { calc "${rate[$1]} / ${rate[$2]}"; }
printf '\nzero pass / dd fill      %6.2f  (target >= 0.90)\n' "$(ratio 'knrshred zero pass' 'dd if=/dev/zero (limit)')"
printf 'random pass / dd fill    %6.2f  (target >= 0.80)\n' "$(ratio 'knrshred random pass' 'dd if=/dev/zero (limit)')"
printf 'random pass / sfill -l -l %6.1f  (target >= 20)\n' "$(ratio 'knrshred random pass' 'sfill -l -l')"
printf 'random pass / sfill -l -l, then fstrim %6.1f\n' "$(ratio 'knrshred random pass' 'sfill -l -l, then fstrim')"
