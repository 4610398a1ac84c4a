#!/usr/bin/env bash
# The Debian package end to end: built in a scratch copy of the tree (the tree stays clean),
# checked by lintian, installed with its dependencies, and played as an unprivileged user made for
# the purpose (packaging/play-installed.sh, as the package's autopkgtest does). It is built without
# its tests (DEB_BUILD_OPTIONS=nocheck): they are the programs that scripts/test.sh has just built
# from the same tree and run in the build folder; a plain dpkg-buildpackage still runs them. The package is purged afterwards, also when something failed, and
# must go without a warning.
# Argument: the build folder that holds the end-to-end driver (default: build). Run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build}")
driver=$build/tests/endtoend/tst_endtoend
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -x "$driver" ] || fail "no end-to-end driver at $driver: build the tests first"
[ "$(id -u)" -eq 0 ] || fail "run as root: the check installs a package and makes a user"
# Purging afterwards must not take away an install that was there before.
if dpkg-query -W -f='${Status}' sochtilka 2>/dev/null | grep -q 'ok installed'; then
    fail "the sochtilka package is installed already; remove it first"
fi
app_id=$(sed -n 's/^SOCH_APP_ID:STRING=//p' "$build/CMakeCache.txt")

work=$(mktemp -d)
installed=
cleanup() {
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq sochtilka >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "== Debian package: build"
mkdir "$work/sochtilka"
tar -c --exclude=./.git --exclude='./build*' --exclude=./.cache . | tar -x -C "$work/sochtilka"
if ! (cd "$work/sochtilka" && DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    fail "dpkg-buildpackage failed"
fi
debs=("$work"/sochtilka_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single sochtilka .deb was built"
deb=${debs[0]}

echo "== Debian package: lintian"
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

echo "== Debian package: install, play as a new user, purge"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
[ -f "/usr/share/metainfo/$app_id.metainfo.xml" ] ||
    fail "the package does not name the game $app_id, as the build folder does"
packaging/play-installed.sh "$driver" || fail "the installed game, played as a new user"
# The administrator's defaults are a configuration file under /etc; the program's folder holds
# nothing the package did not put there, and a purge takes it all without a word.
conffile="/etc/$app_id/Программа.ini"
dpkg-query -W -f='${Conffiles}' sochtilka | grep -qF " $conffile " ||
    fail "the package ships no configuration file $conffile"
purge_log=$(DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq sochtilka 2>&1) ||
    fail "apt-get purge failed: $purge_log"
installed=
! grep -qi 'warning' <<<"$purge_log" || fail "apt-get purge warned: $purge_log"
for left in /usr/lib/games/sochtilka "/etc/$app_id"; do
    [ ! -e "$left" ] || fail "the purge left $left behind"
done
echo "Debian package: built, lintian clean, installed, played, purged without a warning"
