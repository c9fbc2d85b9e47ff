#!/usr/bin/env bash
# Draws the program's pictures (qml/images) with ImageMagick. The PNGs are committed; run this
# only to change them.
set -euo pipefail
out="$(dirname "$0")/../qml/images"
mkdir -p "$out"

# A small satellite: a body with a grid of solar cells and two deployed panels.
satellite() { # name label body-colour
  convert -size 320x200 xc:none \
    -fill '#1f3b73' -stroke '#0b1a38' -strokewidth 2 \
    -draw 'rectangle 10,70 100,130' -draw 'rectangle 220,70 310,130' \
    -stroke '#6f8fc7' -strokewidth 1 \
    -draw 'line 40,70 40,130' -draw 'line 70,70 70,130' -draw 'line 10,100 100,100' \
    -draw 'line 250,70 250,130' -draw 'line 280,70 280,130' -draw 'line 220,100 310,100' \
    -stroke '#333333' -strokewidth 3 -draw 'line 100,100 120,100' -draw 'line 200,100 220,100' \
    -fill "$3" -stroke '#222222' -strokewidth 2 -draw 'rectangle 120,50 200,150' \
    -stroke '#222222' -strokewidth 2 -draw 'line 160,50 160,18' -fill '#d0d0d0' \
    -draw 'circle 160,14 164,14' \
    -fill '#222222' -stroke none -font DejaVu-Sans-Bold -pointsize 18 -gravity south \
    -annotate +0+8 "$2" "$out/$1"
}
satellite tarn_1.png "TARN-1" '#c8ccd2'
satellite tarn_p.png "TARN-P" '#d9c9a3'

# The emblem: the satellite on its orbit around the Earth, drawn in black on a transparent
# background and without text, so it can lie faintly behind other content.
convert -size 256x256 xc:none \
  -fill none -stroke black -strokewidth 6 -draw 'circle 128,128 128,80' \
  -strokewidth 5 -draw 'ellipse 128,128 112,44 0,360' \
  -fill black -stroke black -draw 'rectangle 226,114 248,142' \
  -draw 'line 237,114 237,100' \
  "$out/tarn_art_notext_black.png"
