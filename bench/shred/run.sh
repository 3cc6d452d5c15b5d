#!/usr/bin/env bash
# Builds the shredding engine, its driver and the benchmark, creates a loop-mounted ext4
# image, runs the benchmark on it (root needed) and removes the image again.
# Usage: bench/shred/run.sh [--quick]   (BUILD_DIR defaults to build-bench)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
if [ "$(id -u)" -ne 0 ]; then
    echo "The benchmark mounts a loop image: run it as root." >&2
    exit 1
fi
# shellcheck source=../../scripts/deps.sh
source "$root/scripts/deps.sh"
knr_install_packages "${KNR_BUILD_PACKAGES[@]}" coreutils e2fsprogs util-linux secure-delete wipe scrub
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target knr_shred_bench knr_shred_driver knr_shredding_module >/dev/null

work=$(mktemp -d "${TMPDIR:-/var/tmp}/knrshred-bench.XXXXXX")
cleanup() {
    umount "$work/mnt" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Room for the tree of a million files (inodes) beside the 512 MiB file; the inode tables are
# written now, so no background initialisation runs during the measurements.
truncate -s 3G "$work/image"
mkfs.ext4 -q -F -N 1100000 -E lazy_itable_init=0,lazy_journal_init=0 "$work/image"
mkdir "$work/mnt"
mount -o loop "$work/image" "$work/mnt"
"$build/bench/knr_shred_bench" "$work/mnt" "$build/bin/knr_shred_driver" "$@"
