#!/usr/bin/env bash
# Renders the SVG drawings into the PNG files that are embedded in the program, and the Windows
# program's icon file (needs librsvg2-bin, imagemagick and icoutils). librsvg draws the edges and colours as the drawings have them; ImageMagick's
# own renderer left a dark line along the top and left edges.
set -euo pipefail
cd "$(dirname "$0")"
# Each picture also at twice its size, for scaled screens; Qt gives "name@2x.png" a device pixel
# ratio of 2, so it shows at the size of the first.
for picture in splash help author; do
    rsvg-convert "$picture.svg" | convert png:- -background white -alpha remove -strip "PNG24:$picture.png"
    rsvg-convert --zoom 2 "$picture.svg" |
        convert png:- -background white -alpha remove -strip "PNG24:$picture@2x.png"
done
for size in 48 256; do
    rsvg-convert --width "$size" --height "$size" icon.svg | convert png:- -strip "PNG32:icon-$size.png"
done
# The Windows icon: the sizes Explorer, the Start menu and the task bar ask for, the largest kept
# as PNG, as Windows reads it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32; do
    rsvg-convert --width "$size" --height "$size" icon.svg | convert png:- -strip "PNG32:$work/icon-$size.png"
done
icotool --create --output=icon.ico "$work/icon-16.png" "$work/icon-32.png" icon-48.png --raw=icon-256.png
