#!/usr/bin/env bash
# Builds the Debian package from a build folder (default build-test), unpacks it into a
# temporary root, runs the unpacked program (--version and a real "/ss" on a file) and lets
# lintian check the package: a lintian error fails the check.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-test}
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/knrshred_*.deb | head -n 1)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
program="$tmp/root/usr/bin/knrshred"
export KNR_MACHINE_HIVE="$tmp/root/etc/knrshred/machine.reg" KNR_USER_HIVE="$tmp/user.reg"
"$program" --version
printf 'secret\n' > "$tmp/file"
"$program" /ss 0 "$tmp/file"
if [ -e "$tmp/file" ]; then
    echo "package check: /ss from the unpacked package left $tmp/file" >&2
    exit 1
fi
lintian --fail-on error "$deb" ||
    { echo "package check: lintian found errors in $deb" >&2; exit 1; }
echo "package check: $(basename "$deb") unpacks, runs and passes lintian"
