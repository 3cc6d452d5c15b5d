#!/usr/bin/env bash
# Runs knrshred with the given arguments from a build of this checkout. The first run
# installs the packages the build needs and configures; later runs only bring the build up
# to date, quietly (its output is shown when it fails). Run as root in a checkout that
# belongs to someone else, the build is done as that owner, so it stays theirs, and the
# program runs from a copy installed into /var/cache/knrshred-run: as root it loads only
# modules that no one but root can change.
set -euo pipefail
# Found without starting other programs: each one costs time on every call.
case ${BASH_SOURCE[0]} in
    /*) script=${BASH_SOURCE[0]} ;;
    *) script=$PWD/${BASH_SOURCE[0]} ;;
esac
root=${script%/scripts/*}
build="$root/build"

# As root in another user's checkout, build commands run as the checkout's owner.
as_owner=()
if [ "$EUID" -eq 0 ] && owner=$(stat -c %u "$root") && [ "$owner" -ne 0 ]; then
    as_owner=(setpriv --reuid="$owner" --regid="$(stat -c %g "$root")" --init-groups)
    # A build folder left behind by an earlier root run goes back to the owner.
    if [ -d "$build" ] && [ "$(stat -c %u "$build")" -ne "$owner" ]; then
        chown -R "$owner:$(stat -c %g "$root")" "$build"
    fi
fi

quietly() {
    local out
    if ! out=$("$@" 2>&1); then
        printf '%s\n' "$out" >&2
        return 1
    fi
}

if [ ! -f "$build/build.ninja" ]; then
    source "$root/scripts/deps.sh"
    knr_install_packages "${KNR_BUILD_PACKAGES[@]}" >&2
    quietly "${as_owner[@]}" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKNR_TESTS=OFF -DKNR_BENCH=OFF
fi
# The build is brought up to date only when a file of the sources is newer than the last
# build this script made: starting the program stays quick.
stamp="$build/.run-stamp"
sources=("$root/CMakeLists.txt" "$root/cmake" "$root/src" "$root/modules" "$root/data" "$root/packaging")
if [ ! -f "$stamp" ] || [ -n "$(find "${sources[@]}" -newer "$stamp" -print -quit 2>/dev/null)" ]; then
    quietly "${as_owner[@]}" cmake --build "$build"
    "${as_owner[@]}" touch "$stamp"
fi
if [ ${#as_owner[@]} -gt 0 ]; then
    quietly cmake --install "$build" --prefix /var/cache/knrshred-run
    exec /var/cache/knrshred-run/bin/knrshred "$@"
fi
exec "$build/bin/knrshred" "$@"
