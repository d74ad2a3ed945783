#!/usr/bin/env bash
# Makes this folder's WebP files with libwebp's own tools (Debian 12: webp 1.2.4) from pictures
# ImageMagick draws; run it here to make them again. No file comes from elsewhere.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 96x64 gradient:'#2060c0-#f0c040' -swirl 90 "$work/photo.png"
convert -size 80x60 xc:none -fill '#30a050' -draw 'circle 40,30 40,5' -fill '#c0303080' \
    -draw 'rectangle 0,45 79,59' "$work/alpha.png"
convert -size 48x32 xc:red "$work/red.png"
convert -size 48x32 xc:blue "$work/blue.png"
cwebp -quiet -q 80 "$work/photo.png" -o lossy.webp
cwebp -quiet -lossless "$work/photo.png" -o lossless.webp
cwebp -quiet -q 75 -alpha_q 90 "$work/alpha.png" -o alpha-lossy.webp
cwebp -quiet -lossless -exact "$work/alpha.png" -o alpha-lossless.webp
img2webp -lossless "$work/red.png" "$work/blue.png" -o animated.webp
# Damaged: cut in the middle of the picture's data, cut inside the header, a RIFF size far
# past the end, a container with no picture chunk.
head -c $(($(stat -c %s lossy.webp) / 2)) lossy.webp >cut-lossy.webp
head -c $(($(stat -c %s lossless.webp) / 2)) lossless.webp >cut-lossless.webp
head -c 20 lossy.webp >cut-header.webp
{ printf 'RIFF\xf0\xff\xff\x7fWEBP'; tail -c +13 lossy.webp; } >riff-too-long.webp
printf 'RIFF\x04\x00\x00\x00WEBP' >no-picture.webp
