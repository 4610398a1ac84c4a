#!/usr/bin/env bash
# Installs the game into a throw-away prefix and checks what a desktop finds there: the program
# folder, the launcher, the menu entry (its Exec must survive a prefix with a space, "%" and "$"),
# the icons, the AppStream data and the manual pages.
# Arguments: build folder, application id, bin folder, program folder, data folder (these three
# relative to the prefix), the name of the mark of an install for all users, manual folder
# (relative to the prefix).
set -euo pipefail
build=$1 id=$2 bindir=$3 programdir=$4 datadir=$5 systemmark=$6 mandir=$7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/my games %1 \$HOME"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A named component keeps build/install_manifest.txt, which lists the user's own install.
cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null

program="$prefix/$programdir/sochtilka"
launcher="$prefix/$bindir/sochtilka"
[ -f "$program" ] && [ -x "$program" ] || fail "no program at $program"
[ -L "$launcher" ] || fail "no launcher link at $launcher"
[ "$(readlink -f "$launcher")" = "$(readlink -f "$program")" ] || fail "the launcher does not lead to $program"

entry="$prefix/$datadir/applications/$id.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
grep -qx 'Name=Сочтилка' "$entry" || fail "the entry's Name is not the game's title"
grep -qx 'Categories=Game;KidsGame;' "$entry" || fail "the entry is not filed under games"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"

# Exec is the launcher in double quotes: undo the entry's string escaping (\\ -> \), then the
# quoting (\x -> x) and the doubled "%", and compare with the launcher's path.
exec_line=$(grep -m1 '^Exec=' "$entry")
exec_value=${exec_line#Exec=}
[[ $exec_value == \"*\" ]] || fail "Exec is not quoted: $exec_value"
exec_value=${exec_value:1:${#exec_value}-2}
exec_value=${exec_value//\\\\/\\}
exec_value=$(sed -e 's/\\\(.\)/\1/g' -e 's/%%/%/g' <<<"$exec_value")
[ "$exec_value" = "$launcher" ] || fail "Exec gives '$exec_value', not '$launcher'"
# The player's progress is a desktop action of the same entry, the launcher with --progress.
grep -qx 'Actions=progress;' "$entry" || fail "the entry offers no action «Успехи»"
action=$(sed -n '/^\[Desktop Action progress\]$/,/^\[/p' "$entry")
grep -qx 'Name=Успехи' <<<"$action" || fail "the progress action is not named «Успехи»"
grep -qxF "${exec_line} --progress" <<<"$action" || fail "the progress action does not run the launcher with --progress"

for icon in 48x48/apps/$id.png 256x256/apps/$id.png scalable/apps/$id.svg; do
    [ -s "$prefix/$datadir/icons/hicolor/$icon" ] || fail "no icon $icon"
done

metainfo="$prefix/$datadir/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream data at $metainfo"
# The tree check also follows the data to its menu entry and icon.
appstreamcli validate-tree --no-net --strict "$prefix" || fail "appstreamcli refused the installed tree"

# man finds both pages, English by default and Russian for a Russian reader, and formats them
# without a warning; each tells the exit status and what to see besides.
for page in "man6/sochtilka.6:EXIT STATUS:SEE ALSO" "ru/man6/sochtilka.6:КОД ВЫХОДА:СМОТРИТЕ ТАКЖЕ"; do
    IFS=: read -r path status also <<<"$page"
    file="$prefix/$mandir/$path"
    [ -s "$file" ] || fail "no manual page $path"
    grep -qx ".SH \"$status\"" "$file" || fail "$path has no section $status"
    grep -qx ".SH \"$also\"" "$file" || fail "$path has no section $also"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns of $path: $warnings"
done
for language in C:man6 ru:ru/man6; do
    found=$(MANPATH="$prefix/$mandir" man -L "${language%%:*}" -w sochtilka)
    [ "$found" = "$prefix/$mandir/${language#*:}/sochtilka.6" ] ||
        fail "man finds $found for the language ${language%%:*}"
done

# A per-user prefix keeps the files beside the program; one for all users gets the mark that
# sends them to each player's data folder, and the administrator's defaults under its etc.
[ ! -e "$prefix/$programdir/$systemmark" ] || fail "a per-user install is marked as one for all users"
system="$work/system"
DESTDIR="$system" cmake --install "$build" --prefix /usr/local --component Unspecified >/dev/null
mark="$system/usr/local/$programdir/$systemmark"
[ "$(cat "$mark" 2>/dev/null)" = "/usr/local/etc/$id" ] || fail "no mark naming /usr/local/etc/$id at $mark"
[ -s "$system/usr/local/etc/$id/Программа.ini" ] || fail "no administrator's default settings under /usr/local/etc/$id"

echo "install layout, launcher, desktop entry, icons, AppStream data and manual pages: all good"
