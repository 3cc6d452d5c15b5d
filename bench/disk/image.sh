# The set-up the drive benchmarks share, sourced by them: a work folder under /var/tmp with a
# mount point (removed on exit, the image unmounted first), a freshly made ext4 image per run
# (sparse, so every run starts from the same state whatever the run before wrote or trimmed),
# and the figures (free bytes, rates, medians). Needs root for the loop devices.
# After sourcing: $work, $mnt; image_size (MiB) must be set before fresh_image runs.

[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root for loop devices"; exit 0; }

work=$(mktemp -d /var/tmp/knr-bench-disk.XXXXXX)
mnt=$work/mnt
mkdir "$mnt"
cleanup_hooks=()
cleanup() {
    local hook
    for hook in "${cleanup_hooks[@]}"; do $hook || true; done
    mountpoint -q "$mnt" && umount "$mnt"
    rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
free_bytes() { sync; stat -f -c '%f %S' "$mnt" | awk '{ printf "%.0f", $1 * $2 }'; }
calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }
# The median of the numbers in the words of $1.
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Makes a fresh ext4 image of image_size MiB, mounts it at $mnt and empties the page cache.
fresh_image() {
    rm -f "$work/img"
    truncate -s "${image_size}M" "$work/img"
    mkfs.ext4 -q -F "$work/img"
    mount -o loop "$work/img" "$mnt"
    sync
    echo 3 >/proc/sys/vm/drop_caches
}

drop_image() { umount "$mnt"; }
