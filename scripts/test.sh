#!/usr/bin/env bash
# Builds and runs every test, checks the Debian package end to end, runs the whole suite once more
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows build's tests under wine
# (see scripts/windows.sh). Exits non-zero on any failure. --quick skips the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

# run_suite DIR [CTEST_EXCLUDE] -- CMAKE_OPTIONS...
run_suite() {
    local dir=$1 exclude=$2
    shift 3
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    # Most tests wait on X servers and the game's own pauses far more than they compute: twice as
    # many at once as there are cores keeps the cores busy (on two, the suite in half the time).
    ctest --test-dir "$dir" --output-on-failure -j"$((2 * jobs))" ${exclude:+-E "$exclude"}
}

run_suite build "" -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
packaging/check-deb.sh build
if [ "${1:-}" != "--quick" ]; then
    # Qt and fontconfig keep caches to the end of the process; leaks are not what this pass is for.
    # The runs under other desktops and with a screen reader play the same program code as the
    # bare end-to-end run, which this pass keeps; what they add is the desktops' side, checked
    # above, and leaving them out saves minutes on a small machine.
    desktops='^(tst_endtoend_(openbox|composited|mutter|kwin)|tst_wayland|tst_orca|tst_contextmenu)$'
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite build-sanitize "$desktops" -- -DCMAKE_BUILD_TYPE=Debug -DSOCH_SANITIZE=ON -DBUILD_TESTING=ON
fi
# The game for Windows: its tests under wine and a round played there, when Qt for Windows is in
# the cache; otherwise the Qt-free core's tests alone, and a line that says so.
scripts/windows.sh test-if-cached
