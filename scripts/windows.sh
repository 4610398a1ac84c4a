#!/usr/bin/env bash
# Makes the game for 64-bit Windows, as root on Debian: Qt built once from Debian's own qt6-base
# source with mingw-w64 (kept in a cache outside the checkout), the game cross-built from this
# tree, and a folder and a zip a Windows player unpacks and runs. The last line printed is the
# zip's path. With "test", the Windows builds of the tests run under wine first, and the program in
# that folder is played end to end (see test_windows). With "test-if-cached", the same when Qt is
# in the cache already, otherwise only the Qt-free core's tests, built without Qt, and a line that
# says so: scripts/test.sh runs this, since building Qt takes longer than the rest of its run.
#
# SOCH_CACHE (default /var/cache/sochtilka) holds the built Qt and the workbook's writer: one folder
# per version of the package and of the way it is built.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
cache=${SOCH_CACHE:-/var/cache/sochtilka}
toolchain=$source/cmake/mingw-w64.cmake
jobs=$(nproc)
zip_name=sochtilka-windows.zip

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

# What a player unpacks: the program, the windows and offscreen platform plugins (Fusion, the
# game's style, is built into Qt's widgets), the DLLs they need. No fonts: Windows has "MS Sans
# Serif", and Arial for the report.
lay_out() {
    local build=$1 folder=$1/sochtilka zip=$1/$zip_name
    rm -rf "$folder" "$zip"
    mkdir -p "$folder/platforms"
    cp "$build/app/sochtilka.exe" "$folder/"
    cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
    # The report from the command line is drawn on the offscreen platform.
    cp "$qt/plugins/platforms/qoffscreen.dll" "$folder/platforms/"
    copy_imported_dlls "$folder"
    x86_64-w64-mingw32-strip "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
    (cd "$build" && zip -q -r -9 "$zip_name" "${folder##*/}")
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
    mkdir -p "$WINEPREFIX"
    # A server still ending from an earlier run would take the first programs with it.
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    trap 'wineserver -k || true; kill $xvfb' EXIT
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
}

# The Windows builds of the tests under wine, the windows offscreen; then the program as a player
# unpacks it, played by the Linux build's end-to-end test on an X server of its own.
test_windows() {
    local build=$1 played=$1/played
    start_wine "$build"
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
    # The next wine program starts a server for the end-to-end test's display.
    wineserver -k || true
    wineserver -w
    rm -rf "$played" && mkdir -p "$played"
    unzip -q "$build/$zip_name" -d "$played"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
    cmake --build build -j"$jobs" --target tst_endtoend
    # Only what the zip holds: no DLL from where they were built.
    env -u WINEPATH ENDTOEND_WINDOWS_PROGRAM="$source/$played/sochtilka/sochtilka.exe" \
        QT_QPA_PLATFORM=offscreen build/tests/endtoend/tst_endtoend
    # The report from the command line, with what the zip holds; Liberation Sans, of Arial's
    # widths, stands for the system's fonts, which wine lacks.
    local report=$source/$played/report.pdf
    env -u WINEPATH WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/liberation2 \
        /usr/lib/wine/wine64 "$played/sochtilka/sochtilka.exe" --progress --pdf="Z:$report"
    pdfinfo "$report" | grep -q '(A4)'
    pdffonts "$report" | awk 'NR > 2 && $(NF - 4) != "yes" { bad = 1 } END { exit bad || NR < 3 }'
    pdftotext "$report" - | grep -q 'игр'
    echo "Windows: the report from the command line: $(pdfinfo "$report" | grep Pages)"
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
    if [ "${1:-}" = test-if-cached ]; then
        if [ ! -d "$qt" ]; then
            echo "Windows: SKIPPED the whole game's check: no Qt for Windows in $qt, and building" \
                "it (about 18 minutes of two cores) does not fit in this run. Only the Qt-free" \
                "core is tested under wine. For the whole check run: scripts/windows.sh test"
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
    fi
    echo "$source/build-windows/$zip_name"
}

main "$@"
