#!/usr/bin/env bash
# Makes this folder's HEIC and AVIF files with libheif's own tool (Debian 12: libheif-examples
# 1.15.1, x265 and aom) from pictures ImageMagick draws; run it here to make them again. No file
# comes from elsewhere. The tests compare what the program reads with heif-convert's PNG.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 64x48 gradient:'#2060c0-#f0c040' -swirl 90 -depth 8 "$work/photo.png"
convert -size 64x48 gradient:'#2060c0-#f0c040' -swirl 90 -depth 16 "$work/photo16.png"
convert -size 48x32 xc:none -fill '#30a050' -draw 'circle 24,16 24,2' -fill '#c0303080' \
    -draw 'rectangle 0,24 47,31' -depth 8 -define png:color-type=6 "$work/alpha.png"
convert "$work/photo.png" -quality 95 "$work/photo.jpg"
exiv2 -q -M'set Exif.Image.Make Ornalis' -M'set Exif.Image.Model Test camera' "$work/photo.jpg"
heif-enc -q 60 "$work/photo.png" -o lossy.heic >/dev/null
heif-enc -q 60 -b 10 "$work/photo16.png" -o ten-bit.heic >/dev/null
heif-enc -q 60 "$work/photo.jpg" -o exif.heic >/dev/null
heif-enc -A -q 60 "$work/photo.png" -o lossy.avif >/dev/null
heif-enc -A -q 60 "$work/alpha.png" -o alpha.avif >/dev/null
# Damaged: cut in the middle, only the file type box.
head -c $(($(stat -c %s lossy.heic) / 2)) lossy.heic >cut.heic
head -c $(($(stat -c %s lossy.avif) * 2 / 3)) lossy.avif >cut.avif
head -c 28 lossy.heic >ftyp-only.heic
