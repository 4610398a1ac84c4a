#!/usr/bin/env bash
# Plays the game installed for all users (/usr/games/sochtilka) as a user made for the purpose,
# through the end-to-end driver, on a private X server: the user's data folder must then hold the
# name and the verdict, and the program's folder nothing new. The user goes afterwards, also when
# something failed. Used by packaging/check-deb.sh and by the package's autopkgtest.
# Argument: the end-to-end driver (tests/endtoend/tst_endtoend of a build). Run as root.
set -euo pipefail

driver=$1
player=sochtilka-player-$$
cleanup() {
    if getent passwd "$player" >/dev/null; then
        userdel --remove "$player" 2>/dev/null || true
    fi
    # Qt makes the player a runtime folder when the session names none.
    rm -rf "/tmp/runtime-$player"
}
trap cleanup EXIT

useradd --create-home --shell /usr/sbin/nologin "$player"
SOCH_INSTALLED_LAUNCHER=/usr/games/sochtilka SOCH_PLAYER=$player QT_QPA_PLATFORM=offscreen \
    "$driver" readOnlyInstall
