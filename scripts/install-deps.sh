#!/usr/bin/env bash
# Installs, as root on Debian, what the machine lacks: with "play", only what building and playing
# the game need; otherwise that and everything the tests, the package and the Windows core need.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev libgl-dev     # Qt 6 Widgets
    libx11-dev libxcb1-dev     # the fade's steps sent to the X server as they are made
    fonts-liberation2          # Liberation Sans, the face of the windows, the grid and the report
    qt6-translations-l10n      # Qt's own texts (context menus, standard buttons) in Russian
    libxlsxwriter-dev          # the figures as a workbook for spreadsheets
)
if [ "${1:-}" != play ]; then
    packages+=(
        qt6-base-private-dev       # the accessibility events turned on in a test
        fonts-dejavu-core          # stable font metrics for the layout tests
        clang libclang-rt-14-dev   # the fuzz target
        xvfb xdotool               # the game played end to end on a private X server
        libxdamage-dev             # ... its drawing on the screen followed as it happens
        openbox xcompmgr           # ... and under a window manager, with and without a compositor
        mutter kwin-x11 kwin-style-breeze  # ... and where GNOME's and KDE's put the windows
        weston xwayland qt6-wayland  # ... and on a Wayland desktop, natively and through Xwayland
        qt6-gtk-platformtheme      # the windows under GNOME's dark scheme
        python3-pyatspi at-spi2-core dbus-daemon  # ... and as a screen reader gets them (AT-SPI)
        orca speech-dispatcher-espeak-ng  # ... and as Orca speaks them, through espeak-ng
        python3-openpyxl poppler-utils  # the workbook and the report read back
        libz-mingw-w64-dev         # the workbook's writer built for Windows
        appstream desktop-file-utils  # the installed menu entry and AppStream data are validated
        g++-mingw-w64-x86-64-posix doctest-dev wine wine64  # the core built for Windows, run in wine
        ninja-build zip unzip      # ... and Qt and the whole game, laid out in a zip
        zstd                       # ... Qt for Windows unpacked from an archive of it
        nsis                       # ... and its installer
        fonts-wine                 # ... and Windows' raster "MS Sans Serif" in the wine prefix
        build-essential debhelper dpkg-dev lintian  # the Debian package built and checked
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}; run this script as root once to install them." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    # Waits for another install that holds the package database instead of failing at once.
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}"
fi
