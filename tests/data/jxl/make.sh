#!/usr/bin/env bash
# Makes this folder's JPEG XL files with libjxl's own tools (Debian 12: libjxl-tools 0.7.0) from
# pictures ImageMagick draws; run it here to make them again. No file comes from elsewhere. The
# tests compare what the program reads with djxl's PNG.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 64x48 gradient:'#2060c0-#f0c040' -swirl 90 -depth 8 "$work/photo.png"
convert -size 48x32 xc:none -fill '#30a050' -draw 'circle 24,16 24,2' -fill '#c0303080' \
    -draw 'rectangle 0,24 47,31' -depth 8 -define png:color-type=6 "$work/alpha.png"
convert "$work/photo.png" -quality 95 "$work/photo.jpg"
exiv2 -q -M'set Exif.Image.Make Ornalis' "$work/photo.jpg"
convert -delay 50 -size 40x30 xc:red xc:blue -loop 0 "$work/anim.gif"
cjxl --quiet -d 1.0 "$work/photo.png" lossy.jxl
cjxl --quiet -d 0 "$work/photo.png" lossless.jxl
cjxl --quiet -d 0 "$work/alpha.png" alpha.jxl
cjxl --quiet --lossless_jpeg=1 "$work/photo.jpg" exif.jxl
cjxl --quiet -d 0 "$work/anim.gif" animated.jxl
head -c $(($(stat -c %s lossy.jxl) / 2)) lossy.jxl >cut.jxl
head -c 2 lossy.jxl >signature-only.jxl
