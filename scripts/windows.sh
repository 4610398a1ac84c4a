#!/usr/bin/env bash
# Makes the game for 64-bit Windows, as root on Debian: Qt built once from Debian's own qt6-base
# source with mingw-w64 (kept in a cache outside the checkout), the game cross-built from this
# tree, a folder and a zip a Windows player unpacks and runs, and an installer of the same folder.
# The last two lines printed are the installer's and the zip's paths. With "test", the Windows
# builds of the tests run under wine first, the program in that folder is played end to end, and
# so is a silent install (see test_windows). With "test-if-cached", the same when Qt is in the
# cache already or its archive at hand, otherwise only the Qt-free core's tests, built without Qt,
# and a line that says so: scripts/test.sh runs this, since building Qt takes longer than the rest
# of its run.
#
# SOCH_CACHE (default /var/cache/sochtilka) holds the built Qt and the workbook's writer: one folder
# per version of the package and of the way it is built. SOCH_QT_ARCHIVES names a folder of such
# Qt folders packed elsewhere (see unpack_qt): one for this very version and recipe is unpacked
# instead of building.
set -euo pipefail
qt_archives=${SOCH_QT_ARCHIVES:+$(realpath -m -- "$SOCH_QT_ARCHIVES")}
cd "$(dirname "$0")/.."
source=$PWD
cache=${SOCH_CACHE:-/var/cache/sochtilka}
toolchain=$source/cmake/mingw-w64.cmake
jobs=$(nproc)

# The Qt the host's tools come from: its moc, rcc and uic build the Windows Qt, so both must be
# of the same version.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)

# Qt's base module for Windows: shared libraries, Core, Gui, Widgets and the test library, the
# windows and offscreen platforms, nothing the game does not use. Debian's repacked source lacks
# the tablet support's third-party header, and the windows platform wants its dynamic-OpenGL loader
# even without OpenGL: both are configured away.
qt_options=(
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_style_windowsvista=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF
)
# Built again when the options or the toolchain change, wherever the checkout is.
recipe=$( (echo "${qt_options[*]}" && cat "$toolchain") | sha1sum | cut -c1-8)
qt=$cache/qt6-base-$qt_version-mingw-w64-$recipe

# The workbook's writer, libxlsxwriter: Debian's source of the version installed here, built as a
# static library, with the zip code it carries, against Debian's zlib for mingw-w64
# (libz-mingw-w64-dev), so that the program needs no further DLL.
xlsx_version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
xlsx_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
)
xlsx_recipe=$( (echo "${xlsx_options[*]}" && cat "$toolchain") | sha1sum | cut -c1-8)
xlsx=$cache/libxlsxwriter-$xlsx_version-mingw-w64-$xlsx_recipe
zlib=/usr/x86_64-w64-mingw32/lib/libz.a

# A Debian source package (name=version), fetched with a private deb-src list made from the
# system's binary sources: the system's apt configuration and lists stay as they are.
fetch_source() {
    local into=$1 package=$2 apt=$1/apt
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    local list
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^deb /deb-src /p' "$list" >>"$apt/sources.list.d/src.list"
    done
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] && sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt/sources.list.d/${list##*/}"
    done
    local options=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources.list.d"
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
    apt-get "${options[@]}" update -qq
    (cd "$into" && apt-get "${options[@]}" source -qq "$package")
}

# Built in a folder of its own beside the cache; only a whole build becomes the cache.
build_qt() {
    local work=$qt.partial
    rm -rf "$work" && mkdir -p "$work"
    fetch_source "$work" "qt6-base=$qt_version"
    cmake -S "$work"/qt6-base-*/ -B "$work/build" -G Ninja -Wno-dev "${qt_options[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$work/install"
    cmake --build "$work/build" -j"$jobs"
    cmake --install "$work/build" >/dev/null
    mv "$work/install" "$qt"
    rm -rf "$work"
}

# The sha256 digest that the archive's folder gives for it: a file beside it named after it with
# ".sha256" (sha256sum's line), or else the folder's README.md, where it names the archive and
# holds one line "sha256: <digest>". Nothing when neither says.
archive_digest() {
    local archive=$1 readme=${1%/*}/README.md digest
    if [ -f "$archive.sha256" ]; then
        read -r digest _ <"$archive.sha256"
    elif [ -f "$readme" ] && grep -qF "${archive##*/}" "$readme"; then
        digest=$(sed -n 's/^sha256: *\([0-9a-f]\{64\}\) *$/\1/p' "$readme")
    fi
    [[ ${digest:-} =~ ^[0-9a-f]{64}$ ]] && echo "$digest"
}

# Qt for this recipe packed elsewhere: the cache folder, packed with tar and zstd under the
# folder's own name, which carries the package's version and the recipe's key, so that nothing
# else fits. It must match its digest; it is unpacked beside the cache and becomes the cache only
# when whole.
qt_archive=${qt_archives:+$qt_archives/${qt##*/}.tar.zst}
unpack_qt() {
    local digest work=$qt.partial
    if ! digest=$(archive_digest "$qt_archive"); then
        echo "Qt archive $qt_archive: no sha256 beside it (${qt_archive##*/}.sha256 or README.md)" >&2
        exit 1
    fi
    if ! sha256sum --quiet --check - <<<"$digest  $qt_archive"; then
        echo "Qt archive $qt_archive does not match its sha256 $digest" >&2
        exit 1
    fi
    rm -rf "$work" && mkdir -p "$work"
    zstd -dcq <"$qt_archive" | tar -x --no-same-owner -C "$work"
    if [ "$(ls -A "$work")" != "${qt##*/}" ] || [ ! -f "$work/${qt##*/}/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "Qt archive $qt_archive does not hold the folder ${qt##*/} with Qt in it" >&2
        exit 1
    fi
    mv "$work/${qt##*/}" "$qt"
    rm -rf "$work"
    echo "Qt for Windows unpacked from $qt_archive into $qt"
}

# Built the same way; a few dozen C files, some seconds on two cores.
build_xlsxwriter() {
    local work=$xlsx.partial
    rm -rf "$work" && mkdir -p "$work"
    fetch_source "$work" "libxlsxwriter=$xlsx_version"
    cmake -S "$work"/libxlsxwriter-*/ -B "$work/build" -G Ninja -Wno-dev "${xlsx_options[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$work/install" >/dev/null
    cmake --build "$work/build" -j"$jobs" >/dev/null
    cmake --install "$work/build" >/dev/null
    mv "$work/install" "$xlsx"
    rm -rf "$work"
}

# The game and, with tests, its test programs, built against that Qt and that writer.
build_game() {
    local build=$1 type=$2 testing=$3
    cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DCMAKE_BUILD_TYPE="$type" \
        -DXLSXWRITER_INCLUDE_DIR="$xlsx/include" \
        -DXLSXWRITER_LIBRARIES="$xlsx/lib/libxlsxwriter.a;$zlib" \
        -DSOCH_CORE_ONLY=OFF -DBUILD_TESTING="$testing" >/dev/null
    cmake --build "$build" -j"$jobs"
}

# Where the Windows program's DLLs come from: the Qt built here and mingw-w64's runtime. Windows'
# own DLLs are found in none of them.
dll_folders() {
    local compiler=x86_64-w64-mingw32-g++-posix
    echo "$qt/bin"
    dirname "$($compiler -print-file-name=libstdc++-6.dll)"
    dirname "$($compiler -print-file-name=libwinpthread-1.dll)"
}

# Copies the DLLs that the programs and plugins in the folder import, and those they import in
# turn, beside the program.
copy_imported_dlls() {
    local folder=$1 file dll from
    local queue=("$folder"/*.exe "$folder"/*/*.dll)
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -e "$folder/$dll" ] && continue
            for from in $(dll_folders); do
                if [ -f "$from/$dll" ]; then
                    cp "$from/$dll" "$folder/"
                    queue+=("$folder/$dll")
                    break
                fi
            done
        done
    done
}

# The game's version, as CMake has it, names the zip and the installer.
version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# What a player unpacks: the program, the windows platform plugin (Fusion, the game's style, is
# built into Qt's widgets) and the offscreen one, on which the report of --pdf is drawn, the DLLs
# they need; the face of every text, which the program loads
# from "fonts" (Liberation Sans, with its licence), since Windows' own "MS Sans Serif" is a raster
# face without Cyrillic; Qt's own texts in Russian, which it loads from "translations".
lay_out() {
    local build=$1 folder=$1/sochtilka zip_name
    zip_name=sochtilka-$(version "$build")-windows.zip
    rm -rf "$folder" "$build"/sochtilka-*-windows.zip
    mkdir -p "$folder/platforms" "$folder/fonts" "$folder/translations"
    cp "$build/app/sochtilka.exe" "$folder/"
    cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
    # The report from the command line is drawn on the offscreen platform.
    cp "$qt/plugins/platforms/qoffscreen.dll" "$folder/platforms/"
    copy_imported_dlls "$folder"
    x86_64-w64-mingw32-strip "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
    cp /usr/share/fonts/truetype/liberation2/LiberationSans-{Regular,Bold}.ttf "$folder/fonts/"
    cp /usr/share/doc/fonts-liberation2/copyright "$folder/fonts/LICENSE.txt"
    cp "$(/usr/lib/qt6/bin/qtpaths6 --query QT_INSTALL_TRANSLATIONS)/qtbase_ru.qm" "$folder/translations/"
    (cd "$build" && zip -q -r -9 "$zip_name" "${folder##*/}")
}

# The installer beside the zip, of the same folder: the uninstaller deletes the files it lists
# (no folder is removed with what it holds), the deepest folders first.
make_installer() {
    local build=$source/$1 folder=$source/$1/sochtilka files=$source/$1/installer-files.nsh
    rm -f "$build"/sochtilka-*-setup.exe
    (
        cd "$folder"
        find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
        find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
    ) >"$files"
    makensis -V2 -DFOLDER="$folder" -DFILES="$files" \
        -DOUTFILE="$build/sochtilka-$(version "$build")-setup.exe" "$build/installer.nsi"
}

# A wine of its own in the build folder: no Mono or Gecko offer, no debug chatter, the DLLs found
# where they were built, and an X server of its own, which wine needs to make any window at all
# (Qt makes some even offscreen). The first start makes the prefix (about half a minute); one wine
# server then serves the whole run; both are stopped at the end.
start_wine() {
    export WINEPREFIX="$source/$1/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    WINEPATH=$(dll_folders | sed 's|^|Z:|' | paste -sd';')
    export WINEPATH
    local told number
    told=$(mktemp -u) && mkfifo "$told"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$told" >/dev/null 2>&1 &
    xvfb=$!
    read -r number <"$told" && rm "$told"
    export DISPLAY=:$number
    # A Windows machine has none of Linux's fonts, so wine is shown none (it would list them in the
    # prefix for good, and a prefix made so is made anew): the program draws with the faces of its
    # own folder and with wine's Windows fonts (Debian's fonts-wine), as on Windows.
    export FONTCONFIG_FILE=$source/$1/no-linux-fonts.conf
    printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' \
        "$source/$1/fontconfig-cache" >"$FONTCONFIG_FILE"
    mkdir -p "$WINEPREFIX"
    # A server still ending from an earlier run would take the first programs with it.
    wineserver -w
    if grep -qF 'Z:\\usr\\share\\fonts' "$WINEPREFIX/system.reg" 2>/dev/null; then
        rm -rf "$WINEPREFIX" && mkdir "$WINEPREFIX"
    fi
    wineserver -p </dev/null >/dev/null 2>&1
    trap 'wineserver -k || true; kill $xvfb' EXIT
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
}

# A Windows test program run from the folder a player unpacked, as the game runs there: with Qt's
# windows platform, and with that folder's DLLs, faces and Qt translations (Qt's test library, which
# the zip lacks, from where it was built).
test_beside_game() {
    local folder=$1 test=$2
    cp "build-windows/tests/$test.exe" "$folder/"
    cmake -DWINE=/usr/lib/wine/wine64 -DPROGRAM="$folder/$test.exe" -DLOG="$folder/../$test.log" \
        -P tests/underwine.cmake
    rm "$folder/$test.exe"
}

# The help and the version as a player reads them in a console: a window program, which has no
# standard streams when cmd starts it, writes to the console it was started from (cmd, in a
# terminal that script(1) gives it, started with "start /wait" so that its prompt waits); the
# same text as the Linux program's.
test_console() {
    local exe option shown
    exe=$(/usr/lib/wine/wine64 winepath -w "$1" | tr -d '\r')
    for option in --version --help; do
        shown=$(LANG=C.UTF-8 script -qec \
            "/usr/lib/wine/wine64 cmd /c start /wait \"\" \"$exe\" $option" /dev/null </dev/null |
            sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r')
        [ "$shown" = "$(build/app/sochtilka "$option")" ] ||
            fail "sochtilka.exe $option in a console showed: $shown"
    done
    echo "Windows console: --version and --help shown"
}

# The Linux build's end-to-end test, which plays the Windows program under wine on an X server
# of its own; the wine server is ended first, so that the next wine program starts one for that
# display. Only the DLLs beside the program: none from where they were built.
play_windows_program() {
    wineserver -k || true
    wineserver -w
    env -u WINEPATH ENDTOEND_WINDOWS_PROGRAM="$1" ENDTOEND_WINDOWS_FILES="${2:-}" \
        QT_QPA_PLATFORM=offscreen build/tests/endtoend/tst_endtoend
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The installer as an administrator runs it on many machines, silently; the installed game played
# as a player starts it, its files in the player's own data folder; then the silent uninstall,
# which leaves the player's files and nothing else.
test_installer() {
    local build=$1 wine=/usr/lib/wine/wine64 app_id key local_data
    app_id=$(sed -n 's/^SOCH_APP_ID:STRING=//p' "$build/CMakeCache.txt")
    key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_id"
    local installed="$WINEPREFIX/drive_c/Program Files/Сочтилка"
    local shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Сочтилка.lnk"
    local_data=$($wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')
    local data
    data=$($wine winepath -u "$local_data" | tr -d '\r')/$app_id
    rm -rf "$installed" "$data"

    echo "== Windows installer: silent install"
    $wine "$build"/sochtilka-*-setup.exe /S || fail "the silent install failed"
    [ -f "$installed/sochtilka.exe" ] || fail "nothing installed in $installed"
    [ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
    [ -f "$installed/uninstall.exe" ] && [ -f "$installed/system-install" ] ||
        fail "no uninstaller or no mark of an install for all users in $installed"
    diff <(cd "$build/sochtilka" && find . | sort) \
        <(cd "$installed" && find . ! -name uninstall.exe ! -name system-install | sort) ||
        fail "the install does not hold what the zip holds"
    local entry=$build/uninstall-entry.reg
    $wine reg export "$key" "$($wine winepath -w "$entry" | tr -d '\r')" /y >/dev/null ||
        fail "no uninstall entry $key"
    local registered
    registered=$(iconv -f UTF-16LE -t UTF-8 "$entry" | tr -d '\r')
    for value in '"DisplayName"="Сочтилка"' "\"DisplayVersion\"=\"$(version "$build")\"" \
        '"QuietUninstallString"="\"C:\\Program Files\\Сочтилка\\uninstall.exe\" /S"'; do
        grep -qxF "$value" <<<"$registered" || fail "the uninstall entry lacks $value: $registered"
    done

    echo "== Windows installer: the installed game played"
    local before
    before=$(cd "$installed" && find . | sort)
    play_windows_program "$installed/sochtilka.exe" "$data"
    [ "$(cd "$installed" && find . | sort)" = "$before" ] ||
        fail "the game wrote beside the installed program"

    echo "== Windows installer: silent uninstall"
    $wine "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
    # It goes on from a copy of itself, so that it can remove itself: waited for with every wine
    # program.
    wineserver -w
    [ ! -e "$installed" ] || fail "the uninstall left $installed: $(ls -A "$installed")"
    [ ! -e "$shortcut" ] || fail "the uninstall left the Start-menu shortcut"
    ! $wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the entry $key"
    # The game's files, and the lock file that the game keeps beside them on Windows.
    [ "$(ls -A "$data" | grep -vxF .sochtilka.lock)" = "$(printf '%s\n' История.txt Программа.ini)" ] ||
        fail "the player's data folder holds other than the player's files: $(ls -A "$data")"
    echo "Windows installer: installed silently, played, uninstalled silently, the player's files kept"
}

# The Windows builds of the tests under wine, the windows offscreen, with Windows' raster
# "MS Sans Serif" in the prefix (sserife.fon, its Western form without Cyrillic, from wine's own
# fonts); then the program as a player unpacks it: the tests of its faces, Qt texts and program file
# from its folder, its help and version in a console, and a game played end to end; then the
# installer.
test_windows() {
    local build=$1 played=$1/played test
    start_wine "$build"
    cp /usr/share/wine/fonts/sserife.fon "$WINEPREFIX/drive_c/windows/Fonts/"
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
    rm -rf "$played" && mkdir -p "$played"
    unzip -q "$build"/sochtilka-*-windows.zip -d "$played"
    for test in tst_faces tst_qttranslations tst_programfile; do
        test_beside_game "$played/sochtilka" "$test"
    done
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
    cmake --build build -j"$jobs" --target tst_endtoend
    test_console "$played/sochtilka/sochtilka.exe"
    play_windows_program "$source/$played/sochtilka/sochtilka.exe"
    # The report from the command line, with what the zip holds.
    local report=$source/$played/report.pdf
    env -u WINEPATH /usr/lib/wine/wine64 "$played/sochtilka/sochtilka.exe" --progress \
        --pdf="Z:$report"
    pdfinfo "$report" | grep -q '(A4)'
    pdffonts "$report" | awk 'NR > 2 && $(NF - 4) != "yes" { bad = 1 } END { exit bad || NR < 3 }'
    pdftotext "$report" - | grep -q 'игр'
    echo "Windows: the report from the command line: $(pdfinfo "$report" | grep Pages)"
    make_installer "$build"
    test_installer "$build"
}

# The Qt-free core and its tests alone, built without Qt and run under wine.
test_core() {
    local build=build-windows-core
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSOCH_CORE_ONLY=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$jobs"
    start_wine "$build"
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
}

main() {
    scripts/install-deps.sh
    if [ ! -d "$qt" ] && [ -n "$qt_archive" ] && [ -f "$qt_archive" ]; then
        unpack_qt
    fi
    if [ "${1:-}" = test-if-cached ]; then
        if [ ! -d "$qt" ]; then
            echo "Windows: SKIPPED the whole game's check: no Qt for Windows in $qt, nor" \
                "${qt##*/}.tar.zst in SOCH_QT_ARCHIVES, and building it (about 18 minutes of two" \
                "cores) does not fit in this run. Only the Qt-free core is tested under wine." \
                "For the whole check run: scripts/windows.sh test"
            test_core
            return
        fi
        set -- test
    fi
    if [ ! -d "$qt" ]; then
        echo "Building Qt $qt_version for Windows into $qt (once; about 33 CPU-minutes)"
        build_qt
    fi
    if [ ! -d "$xlsx" ]; then
        echo "Building libxlsxwriter $xlsx_version for Windows into $xlsx (once)"
        build_xlsxwriter
    fi
    if [ "${1:-}" = test ]; then
        build_game build-windows Release ON
        lay_out build-windows
        test_windows build-windows
    else
        build_game build-windows Release OFF
        lay_out build-windows
        make_installer build-windows
    fi
    local made=$source/build-windows/sochtilka-$(version build-windows)
    echo "$made-setup.exe"
    echo "$made-windows.zip"
}

main "$@"
