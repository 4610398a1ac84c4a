#!/usr/bin/env bash
# Builds the game and starts it. The settings and history files appear beside the program, in
# build/app. Root is needed only the first time, to install the packages the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh play
# The tests are not built: they need packages that playing does not (scripts/test.sh builds them).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target sochtilka -j"$(nproc)"
exec build/app/sochtilka
