#!/usr/bin/env bash
# Builds the Qt-free core and its tests for 64-bit Windows with Debian's mingw-w64 and runs them
# under wine, without a display. Exits non-zero on any failure. The windows themselves need Qt,
# which Debian has not for mingw-w64; they are tested on Linux only (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build-windows
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
cmake -S . -B "$build" "${toolchain[@]}" -DSOCH_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >/dev/null
cmake --build "$build" -j"$(nproc)"

# A wine of its own in the build folder; no display, no Mono or Gecko offer, no debug chatter.
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    DISPLAY=
# The first start makes the prefix (about half a minute); one wine server then serves the whole
# run, so that each test does not start its own, and is stopped at the end.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k || true' EXIT
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1

ctest --test-dir "$build" --output-on-failure
