#!/usr/bin/env bash
# Makes this folder's TIFF files with ImageMagick and libtiff's own tools (Debian 12: libtiff-tools
# 4.5.0) from pictures ImageMagick draws; run it here to make them again. No file comes from
# elsewhere. photo.png, grey.png and alpha.png are the pictures the readers' tests compare with.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 90x60 gradient:'#2060c0-#f0c040' -swirl 90 -depth 8 -define png:color-type=2 photo.png
convert -size 64x48 xc:none -fill '#30a050' -draw 'circle 32,24 32,4' -fill '#c0303080' \
    -draw 'rectangle 0,36 63,47' -depth 8 -define png:color-type=6 alpha.png
convert photo.png -compress lzw -define tiff:rows-per-strip=7 rgb8-strips.tif
convert photo.png -depth 16 -compress zip rgb16.tif
convert photo.png -colorspace gray -depth 8 -compress none grey8.tif
convert grey8.tif -define png:color-type=2 grey.png
convert photo.png -colors 16 -type palette -compress lzw palette.tif
tiffcp -t -w 32 -l 32 rgb8-strips.tif tiled.tif
convert photo.png -colorspace CMYK -compress lzw cmyk.tif
convert alpha.png -compress lzw alpha.tif
cp rgb8-strips.tif turned6.tif && tiffset -s 274 6 turned6.tif
convert photo.png \( photo.png -negate \) -compress lzw two-pages.tif
# Damaged: cut in the middle of the pixels, an IFD past the end, a size claimed far beyond the
# bytes, not even a header.
head -c $(($(stat -c %s rgb8-strips.tif) / 2)) rgb8-strips.tif >cut.tif
{ printf 'II*\x00\xff\xff\xff\x00'; tail -c +9 rgb8-strips.tif; } >ifd-past-end.tif
cp grey8.tif huge-claim.tif && tiffset -s 256 60000 huge-claim.tif && tiffset -s 257 60000 huge-claim.tif
printf 'II*\x00' >header-only.tif
