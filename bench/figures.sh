#!/usr/bin/env bash
# Prints the game's figures, each beside its reference measured in the same run: start-up to the
# splash drawn, as the X server reports it, and peak memory and CPU time by then, and to the game
# window painted, against a minimal Qt program
# showing a 400 x 300 picture; CPU while the game idles on its welcome screen against a minimal Qt
# program running the game's 100 ms tick; wake-ups a second on the welcome screen and with a
# dialog open against that bare picture window; CPU while the cubes of a full 10 x 10 and 20 x 15
# grid are shown against that welcome screen; the game's tick; and the file routines against raw
# reads and writes. Takes a few minutes; run it on a quiet machine.
# Usage: bench/figures.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/install-deps.sh
# The build's progress goes to stderr, so that stdout holds the figures alone.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" \
    --target sochtilka sochtilka_figures figures_picture figures_timers sochtilka_bench >&2

figures="$build/bench/figures"
"$figures/sochtilka_figures" "$build/app/sochtilka" "$figures/figures_picture" "$figures/figures_timers"
echo
"$build/bench/sochtilka_bench" GameTick
echo
"$build/bench/sochtilka_bench" TextFiles
echo
"$build/bench/sochtilka_bench" HistoryFigures
echo
"$build/bench/sochtilka_bench" ManyHistories
echo
"$build/bench/sochtilka_bench" HistoryRoster
