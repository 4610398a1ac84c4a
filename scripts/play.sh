#!/usr/bin/env bash
# Builds the game and starts it. The settings and history files appear beside the program, in build/app.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target sochtilka -j"$(nproc)"
exec build/app/sochtilka
