#!/usr/bin/env bash
# Regenerates resources/lumbo3.ico, the icon of Lumbo3.scr, from a frame of the animation drawn
# by the saver's own shaders (tools/render-frame) on a private virtual display, so that the result
# does not depend on this machine's graphics driver. The same images go beside it as
# icons/lumbo3-SIZE.png, the icons that the Linux install puts into the hicolor theme (so that
# building the package needs neither ImageMagick nor icoutils).
#   scripts/make-icon.sh [OUTPUT.ico]
# Installs what is missing and builds render-frame first, unless LUMBO_RENDER_FRAME names a built
# render-frame to use. Needs ImageMagick's convert and icoutils' icotool.
set -euo pipefail
output=$(realpath -m "${1:-$(dirname "$0")/../resources/lumbo3.ico}")
cd "$(dirname "$0")/.."

renderFrame=${LUMBO_RENDER_FRAME:-}
if [ -z "$renderFrame" ]; then
    bash scripts/install-deps.sh --tests
    bash scripts/build.sh
    renderFrame="$PWD/${LUMBO_BUILD_DIR:-build}/tools/render-frame"
fi
for tool in convert icotool; do
    command -v "$tool" >/dev/null || { echo "make-icon: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# At iTime 31 the logo sits right of centre, and below it the rings of a recent bounce off the
# bottom edge are still in full colour. All rectangles are in pixels of the 1920x1080 frame.
time=31
wide=560x560+1310+440     # the logo above the upper arcs of the rings
logoBand=300x170+1440+470 # the logo alone, nearly edge to edge
ringBand=300x170+1410+780 # the brightest arcs under it

bash tests/with-display.sh "$renderFrame" --size 1920x1080 --time "$time" --samples 4 \
    --out "$work/frame.png"

# From 64 pixels up the wide view reads. Below, the logo and the arcs are brought together,
# without the dark stretch between them, and the arcs fade in over the seam.
convert "$work/frame.png" -crop "$wide" +repage "$work/wide.png"
convert "$work/frame.png" -crop "$logoBand" +repage "$work/logo.png"
convert "$work/frame.png" -crop "$ringBand" +repage \
    \( -size 300x40 gradient:black-white -size 300x130 xc:white -append \) \
    -alpha off -compose CopyOpacity -composite "$work/rings.png"
convert -size 300x300 xc:black "$work/logo.png" -geometry +0+0 -composite \
    "$work/rings.png" -geometry +0+130 -composite "$work/close.png"

# Every size gets rounded corners through its alpha channel; the small ones are sharpened a
# little after scaling so that the logo's edges stay crisp.
images=()
for size in 256 128 64 48 32 16; do
    if [ "$size" -ge 64 ]; then source=wide; else source=close; fi
    radius=$((size * 3 / 16))
    convert "$work/$source.png" -filter Lanczos -resize "${size}x${size}!" \
        $([ "$size" -lt 64 ] && echo "-unsharp 0x0.6+0.8+0") \
        \( -size "${size}x${size}" xc:black -fill white \
           -draw "roundrectangle 0,0,$((size - 1)),$((size - 1)),$radius,$radius" \) \
        -alpha off -compose CopyOpacity -composite "PNG32:$work/$size.png"
    images+=("$work/$size.png")
done

# 256 pixels are stored as PNG, the others as 32-bit bitmaps with alpha.
icotool -c --bit-depth=32 -o "$output" --raw="${images[0]}" "${images[@]:1}"
icotool -l "$output"
echo "Wrote $output"

icons=$(dirname "$output")/icons
mkdir -p "$icons"
for size in 256 128 64 48 32 16; do
    cp "$work/$size.png" "$icons/lumbo3-$size.png"
done
echo "Wrote $icons/lumbo3-{256,128,64,48,32,16}.png"
