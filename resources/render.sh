#!/usr/bin/env bash
# Renders the SVG drawings into the PNG files that are embedded in the program (needs imagemagick).
set -euo pipefail
cd "$(dirname "$0")"
for picture in splash help author; do
    convert -background none "$picture.svg" -depth 8 "PNG24:$picture.png"
done
convert -background none icon.svg -resize 48x48 icon-48.png
convert -background none icon.svg -resize 256x256 icon-256.png
